#include "header/scanner.h"

#include <algorithm>
#include <cstdint>

#include "prims/text.h"
#include "prims/textfile.h"

namespace {
constexpr ChannelNumber kListingChannel = 1;
}  // namespace

bool IsEntryLine(std::string_view line) noexcept {
  // The three skip tests (the empty line, a first "%", a first blank), each
  // an exact byte comparison, on the first byte alone.
  return !line.empty() && line.front() != '%' && line.front() != ' ';
}

std::string_view SizeField(std::string_view line) { return MiddleView(line, 15, 7); }

// While every size read so far is a whole number from 0 up and their sum
// is at most 2^53, each sum the figure arithmetic would form one line after
// another is exact, so the total is kept as an integer. The first other size
// hands the total over to the figure additions for the rest of the listing.
// The count, likewise, is the number of entry lines up to 2^53, where adding
// 1 to a figure stops changing it.
void ScanListing(std::string_view listing_file_name, ListingTotals& totals,
                 const LineWatch* watch) {
  constexpr uint64_t kExactLimit = uint64_t{1} << 53;
  constexpr auto kLargestExact = static_cast<Figure>(kExactLimit);
  OpenForInput(kListingChannel, listing_file_name);
  uint64_t entries = 0;
  uint64_t whole_total = 0;
  bool whole = true;
  // Adds a whole size to the integer total; false when the sum would pass 2^53.
  auto add_whole = [&](uint64_t size) {
    if (whole_total > kExactLimit - size) return false;
    whole_total += size;
    return true;
  };
  auto add_entry = [&](std::string_view line) {
    if (!IsEntryLine(line)) return;
    ++entries;
    const std::string_view field = SizeField(line);
    uint32_t plain;
    if (whole && ReadSizeField(field, &plain) && add_whole(plain)) return;
    const Figure size = ParseNumber(field);
    if (whole) {
      const auto as_integer = static_cast<uint64_t>(size >= 0 && size <= kLargestExact ? size : 0);
      if (static_cast<Figure>(as_integer) == size && add_whole(as_integer)) return;
      totals.ByteTotal = static_cast<Figure>(whole_total);
      whole = false;
    }
    totals.ByteTotal = AddFigures(totals.ByteTotal, size);
  };
  auto visit = [&](std::string_view line) {
    add_entry(line);
    if (watch != nullptr) watch->see(watch->watcher, line);
  };
  ForEachLine(kListingChannel, visit);
  CloseChannel(kListingChannel);
  if (whole) totals.ByteTotal = static_cast<Figure>(whole_total);
  totals.FileCount = static_cast<Figure>(std::min(entries, kExactLimit));
  totals.KilobyteTotal = KilobytesOf(totals.ByteTotal);
}
