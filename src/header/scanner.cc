#include "header/scanner.h"

#include <cstdint>

#include "prims/text.h"
#include "prims/textfile.h"

namespace {
constexpr ChannelNumber kListingChannel = 1;

// The listing's lines, read a block's worth at a time and taken one by one.
struct ListingLines {
  std::string_view read[32];
  std::size_t count = 0;
  std::size_t next = 0;
};
bool NextListingLine(ListingLines& lines, std::string_view* line,
                     CallSite site = CallSite::current());
}  // namespace
void ScanListing(std::string_view listing_file_name, ListingTotals& totals,
                 const LineWatch* watch) {
  OpenForInput(kListingChannel, listing_file_name);
  ListingLines lines;
  for (std::string_view line; NextListingLine(lines, &line);) {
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

namespace {

// The next line of the listing into `*line`; false when none is left.
bool NextListingLine(ListingLines& lines, std::string_view* line, CallSite site) {
  if (lines.next == lines.count) {
    lines.count = ReadNextLines(kListingChannel, lines.read, site);
    lines.next = 0;
    if (lines.count == 0) return false;
  }
  *line = lines.read[lines.next++];
  return true;
}

}  // namespace

bool IsEntryLine(std::string_view line) noexcept {
  // The three skip tests (the empty line, a first "%", a first blank), each
  // an exact byte comparison, on the first byte alone.
  return !line.empty() && line.front() != '%' && line.front() != ' ';
}

std::string_view SizeField(std::string_view line) { return MiddleView(line, 15, 7); }
