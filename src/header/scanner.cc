#include "header/scanner.h"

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

void ScanListing(std::string_view listing_file_name, ListingTotals& totals) {
  OpenForInput(kListingChannel, listing_file_name);
  ScanLine line;
  while (ReadNextLine(kListingChannel, line)) {
    if (!IsEntryLine(line.view())) continue;
    totals.FileCount = AddFigures(totals.FileCount, 1);
    totals.ByteTotal = AddFigures(totals.ByteTotal, ParseNumber(SizeField(line.view())));
  }
  CloseChannel(kListingChannel);
  totals.KilobyteTotal = KilobytesOf(totals.ByteTotal);
}
