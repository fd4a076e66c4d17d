#include "header/scanner.h"

#include "prims/text.h"
#include "prims/textfile.h"

namespace {
constexpr ChannelNumber kListingChannel = 1;
}  // namespace

bool IsEntryLine(std::string_view line) noexcept {
  const std::string_view first = line.substr(0, 1);
  return !(TextsEqual(first, "%") || TextsEqual(line, "") ||
           TextsEqual(first, " "));
}

std::string_view SizeField(std::string_view line) {
  return MiddleView(line, 15, 7);
}

void ScanListing(std::string_view listing_file_name, ListingTotals& totals) {
  OpenForInput(kListingChannel, listing_file_name);
  Text line;
  while (!AtEndOfFile(kListingChannel)) {
    ReadLineInto(kListingChannel, line);
    if (!IsEntryLine(line)) continue;
    totals.FileCount = AddFigures(totals.FileCount, 1);
    totals.ByteTotal = AddFigures(totals.ByteTotal, ParseNumber(SizeField(line)));
  }
  CloseChannel(kListingChannel);
  totals.KilobyteTotal = KilobytesOf(totals.ByteTotal);
}
