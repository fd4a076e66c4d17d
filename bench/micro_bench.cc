// Microbenchmarks of the per-line path: reading lines through a channel,
// copying them into texts, scanning a whole listing, ParseNumber on size
// fields and FormatFigure on the two header pictures. Global operator new is
// replaced by a counting one (counting_new.cc), so the line benchmarks also
// report how many allocations the lines after the first thousand made (the
// per-line path should make none); see counting_new.h.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "counting_new.h"
#include "header/scanner.h"
#include "host/file_system.h"
#include "listing_lines.h"
#include "prims/number.h"
#include "prims/picture.h"
#include "prims/text.h"
#include "prims/textfile.h"

namespace {

constexpr ChannelNumber kChannel = 1;
constexpr uint64_t kListingBytes = 1 << 20;
constexpr int kSettleLines = 1000;

// A 1 MB listing in a fresh folder under /tmp that is the working folder
// while the benchmarks run, so the channel opens it by its short name.
struct ListingFile {
  std::string folder;
  std::string bytes;
  ListingFile() {
    char name[] = "/tmp/kbXXXXXX";
    if (mkdtemp(name) == nullptr || chdir(name) != 0) std::abort();
    folder = name;
    bytes = bench::MakeListing(71, kListingBytes);
    std::ofstream("DIR1", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ~ListingFile() {
    std::remove("DIR1");
    std::remove("COUNT");
    if (chdir("/") == 0) rmdir(folder.c_str());
  }
};

const ListingFile& Listing() {
  static const ListingFile listing;
  return listing;
}

// The floor under BM_ReadLine: the same file read(2) 512 bytes at a time.
void BM_ReadBlocks(benchmark::State& state) {
  const ListingFile& listing = Listing();
  char buffer[512];
  for (auto _ : state) {
    const int fd = open("DIR1", O_RDONLY);
    while (read(fd, buffer, sizeof buffer) > 0) {
      benchmark::DoNotOptimize(buffer);
    }
    close(fd);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * listing.bytes.size()));
}
BENCHMARK(BM_ReadBlocks);

// The lines alone, as the scan reads them, without looking at them; the
// lines after the first thousand should make no allocation.
void BM_ReadLine(benchmark::State& state) {
  const ListingFile& listing = Listing();
  long late_allocations = 0;
  long lines = 0;
  for (auto _ : state) {
    OpenForInput(kChannel, "DIR1");
    std::size_t bytes = 0;
    long n = 0;
    long before = 0;
    while (!AtEndOfFile(kChannel)) {
      bytes += ReadLine(kChannel).bytes.size();
      if (++n == kSettleLines) before = bench::AllocationCount();
    }
    late_allocations += bench::AllocationCount() - before;
    lines += n;
    CloseChannel(kChannel);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * listing.bytes.size()));
  state.SetItemsProcessed(lines);
  state.counters["late_allocs_per_pass"] = benchmark::Counter(
      static_cast<double>(late_allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ReadLine);

// Each line copied into a text, as the configuration is read.
void BM_ReadLineInto(benchmark::State& state) {
  const ListingFile& listing = Listing();
  long late_allocations = 0;
  for (auto _ : state) {
    OpenForInput(kChannel, "DIR1");
    Text line;
    long n = 0;
    long before = 0;
    while (!AtEndOfFile(kChannel)) {
      ReadLineInto(kChannel, line);
      benchmark::DoNotOptimize(line.data());
      if (++n == kSettleLines) before = bench::AllocationCount();
    }
    late_allocations += bench::AllocationCount() - before;
    CloseChannel(kChannel);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * listing.bytes.size()));
  state.counters["late_allocs_per_pass"] = benchmark::Counter(
      static_cast<double>(late_allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ReadLineInto);

void BM_ScanListing(benchmark::State& state) {
  const ListingFile& listing = Listing();
  long allocations = 0;
  for (auto _ : state) {
    ListingTotals totals;
    const long before = bench::AllocationCount();
    ScanListing(host::RealFileSystem(), "DIR1", totals);
    allocations += bench::AllocationCount() - before;
    benchmark::DoNotOptimize(totals.KilobyteTotal);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * listing.bytes.size()));
  state.counters["allocs_per_pass"] = benchmark::Counter(static_cast<double>(allocations) /
                                                         static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ScanListing);

// The size fields (columns 15 to 21) of the entry lines of the listing.
std::vector<std::string> SizeFields() {
  const std::string& bytes = Listing().bytes;
  std::vector<std::string> fields;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", at);
    const std::string_view line(bytes.data() + at, end - at);
    if (IsEntryLine(line)) fields.emplace_back(SizeField(line));
    at = end + 2;
  }
  return fields;
}

void BM_ParseNumber(benchmark::State& state) {
  const std::vector<std::string> fields = SizeFields();
  for (auto _ : state) {
    Figure total = 0;
    for (const std::string& field : fields) total += ParseNumber(field);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * fields.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fields.size() * 7));
}
BENCHMARK(BM_ParseNumber);

void BM_FormatFigure(benchmark::State& state) {
  const char* picture = state.range(0) == 0 ? "##,###" : "###,###";
  std::vector<Figure> figures;
  bench::Random random{7};
  for (int i = 0; i < 1024; ++i)
    figures.push_back(random.Below(state.range(0) == 0 ? 100000 : 1000000));
  for (auto _ : state) {
    for (Figure f : figures) {
      Text text = FormatFigure(f, picture);
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * figures.size()));
  state.SetLabel(picture);
}
BENCHMARK(BM_FormatFigure)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
