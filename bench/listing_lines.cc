/*
 * Builds listing text by appending to a string, one randomly chosen line at a time. MakeListing
 * drives AppendListingLine, which draws the kind of line and hands the work to the helpers above
 * it. All of them draw from one Random passed by reference, so adding, dropping or moving a draw
 * changes everything generated after it.
 */
#include "listing_lines.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace bench {
namespace {

constexpr std::array<std::string_view, 16> kNameStems = {
    "ARCHIVE", "PKZ",  "QMODEM", "TELIX", "DOOM",  "WOLF3D", "PROCOMM", "LHA",
    "ARJ",     "SCAN", "DSZ",    "BNU",   "FDSYS", "LIST",   "QEDIT",   "COMMANDO"};
constexpr std::array<std::string_view, 8> kExtensions = {".ZIP", ".ARJ", ".LZH", ".EXE",
                                                         ".TXT", ".ZOO", ".GIF", ".COM"};
constexpr std::array<std::string_view, 24> kWords = {
    "sample",   "archive", "shareware", "utility", "for",  "the",      "BBS",  "sysop",
    "terminal", "program", "with",      "ZMODEM",  "game", "graphics", "and",  "sound",
    "update",   "version", "disk",      "manager", "fast", "viewer",   "text", "editor"};

void AppendWords(Random& random, std::string& out, int count) {
  for (int i = 0; i < count; ++i) {
    if (i > 0) out.push_back(' ');
    const std::string_view word = kWords[random.Below(kWords.size())];
    out.append(word);
  }
}

// A size from 1 to 9,999,999 bytes, spread evenly over the digit counts.
uint64_t RandomSize(Random& random) {
  const uint32_t digits = 1 + random.Below(7);
  // The lowest number with that many digits: for 3 digits low is 100, and adding 0 to 899 gives
  // 100 to 999.
  uint64_t low = 1;
  for (uint32_t i = 1; i < digits; ++i) low *= 10;
  return low + random.Below(static_cast<uint32_t>(low * 9));
}

void AppendEntry(Random& random, std::string& out, uint64_t size) {
  const std::size_t start = out.size();
  char name[16];
  const std::string_view stem = kNameStems[random.Below(kNameStems.size())];
  const int n = std::snprintf(name, sizeof name, "%.*s%u", static_cast<int>(stem.size()),
                              stem.data(), random.Below(100));
  std::string_view base(name, static_cast<std::size_t>(n));
  // Cutting to eight characters can drop digits: COMMANDO57 becomes COMMANDO. With the extension a
  // name takes at most 12 columns, so padding always follows.
  base = base.substr(0, 8);
  out.append(base);
  out.append(kExtensions[random.Below(kExtensions.size())]);
  // Pad the name to column 14, then the size fills columns 15 to 21.
  while (out.size() - start < 14) out.push_back(' ');
  char rest[32];
  // These 18 characters fill columns 15 to 32, so the words start in column 33.
  std::snprintf(rest, sizeof rest, "%7llu %02u-%02u-%02u  ", static_cast<unsigned long long>(size),
                1 + random.Below(12), 1 + random.Below(28), 88 + random.Below(8));
  out.append(rest);
  AppendWords(random, out, 3 + static_cast<int>(random.Below(5)));
}

}  // namespace

uint64_t Random::Next() noexcept {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint32_t Random::Below(uint32_t bound) noexcept {
  // Scales the upper 32 bits to the bound without a division: 0x80000000 with bound 100 gives 50.
  // The product of two 32-bit values cannot overflow 64 bits.
  return static_cast<uint32_t>((Next() >> 32) * bound >> 32);
}

bool AppendListingLine(Random& random, std::string& out, uint64_t* size) {
  const uint32_t kind = random.Below(100);
  bool entry = false;
  // Of 100 draws, 78 give entries, 14 continuations, 7 remarks and one an empty line.
  if (kind < 78) {
    const uint64_t s = RandomSize(random);
    AppendEntry(random, out, s);
    *size += s;
    entry = true;
  } else if (kind < 92) {
    out.append(32, ' ');
    AppendWords(random, out, 3 + static_cast<int>(random.Below(6)));
  } else if (kind < 99) {
    out.append("% ");
    AppendWords(random, out, 2 + static_cast<int>(random.Below(8)));
  }  // else an empty line
  out.append("\r\n");
  return entry;
}

std::string MakeListing(uint64_t seed, uint64_t bytes) {
  Random random{seed};
  std::string out;
  // The last line starts below the limit and is at most 113 bytes long, so the string never has to
  // grow.
  out.reserve(bytes + 128);
  uint64_t size = 0;
  while (out.size() < bytes) AppendListingLine(random, out, &size);
  return out;
}

}  // namespace bench
