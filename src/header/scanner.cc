#include "header/scanner.h"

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

void ScanListing(std::string_view listing_file_name, ListingTotals& totals,
                 const LineWatch* watch) {
  OpenForInput(kListingChannel, listing_file_name);
  std::string_view line;
  while (ReadNextLine(kListingChannel, &line)) {
    if (IsEntryLine(line)) {
      // The entry counts 1, and its size is added as figures add.
      totals.FileCount += 1;
      const std::string_view field = SizeField(line);
      uint32_t plain;
      const Figure size = ReadSizeField(field, &plain) ? plain : ParseNumber(field);
      totals.ByteTotal = AddFigures(totals.ByteTotal, size);
    }
    if (watch != nullptr) watch->see(watch->watcher, line);
  }
  CloseChannel(kListingChannel);
  totals.KilobyteTotal = KilobytesOf(totals.ByteTotal);
}
