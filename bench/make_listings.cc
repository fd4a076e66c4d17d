// make_listings DIR COUNT BYTES SEED: writes a collection of COUNT listings of
// about BYTES bytes in all to DIR/LISTS/DIR1 .. DIRn, with DIR/KVL.CFG naming
// them, and DIR/expected.txt with one line "n entries bytes" per listing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "listing_lines.h"

namespace {

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state, so this one test covers it as well as the
  // write.
  if (!out) {
    std::fprintf(stderr, "make_listings: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: make_listings DIR COUNT BYTES SEED\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const int count = std::atoi(argv[2]);
  const uint64_t bytes = std::strtoull(argv[3], nullptr, 10);
  const uint64_t seed = std::strtoull(argv[4], nullptr, 10);
  // Creates DIR too when it is missing, and must come before the first WriteBytes, since opening a
  // file creates no folder.
  std::filesystem::create_directories(dir / "LISTS");

  // The configuration is built in file order: the count, one title per listing, then the fixed
  // lines added after the loop.
  std::string config = std::to_string(count) + "\r\n";
  std::string expected;
  for (int n = 1; n <= count; ++n) {
    config += "Generated listing " + std::to_string(n) + "\r\n";
    // Each listing gets its own generator, so its lines do not depend on how much the earlier ones
    // drew. Seed 2 and listing 3 start from 2000009.
    bench::Random random{seed * 1000003u + static_cast<uint64_t>(n)};
    std::string listing;
    listing.reserve(bytes / count + 128);
    uint64_t entries = 0;
    uint64_t total = 0;
    // Each listing runs to the first line end at or past its share: 1000 bytes over 3 listings
    // gives 333 each. A count of zero never enters the outer loop, so it is never divided by.
    while (listing.size() < bytes / count) {
      if (bench::AppendListingLine(random, listing, &total)) ++entries;
    }
    WriteBytes(dir / "LISTS" / ("DIR" + std::to_string(n)), listing);
    expected +=
        std::to_string(n) + " " + std::to_string(entries) + " " + std::to_string(total) + "\n";
  }
  config +=
      "LISTS\\\r\nBenchmark Software Library\r\nDaily update\r\n"
      "@X09\r\n@X0C\r\n@X0E\r\n@X0F\r\n@X0A\r\n";
  WriteBytes(dir / "KVL.CFG", config);
  WriteBytes(dir / "expected.txt", expected);
  return 0;
}
