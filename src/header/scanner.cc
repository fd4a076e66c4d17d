#include "header/scanner.h"

#include <cstdint>

#include "prims/text.h"
#include "prims/textfile.h"

namespace {
constexpr ChannelNumber kListingChannel = 1;
}  // namespace

// The scan reads the listing's lines once. An entry counts 1, and its size
// is added as figures add, where the line lies in the channel's buffer: no
// line is copied or kept. Each step keeps its own place in a report: the
// open, the reading of the lines (the end test and the read alike, so both
// report where the reading of the lines stands), the reading of a size field
// the long way, the adding of a size, the close and the kilobytes (see
// ProgramStep).
void ScanListing(host::FileSystem& files, std::string_view listing_file_name, ListingTotals& totals,
                 const LineWatch* watch) {
  ListingTotals found;  // held here while the lines are read
  OpenForInput(files, kListingChannel, listing_file_name);
  // Every line, the entries among them, each one as it is found.
  for (const CallSite lines = CallSite::current(); !AtEndOfFile(kListingChannel, lines);) {
    const TextLine line = ReadLine(kListingChannel, lines);
    uint32_t plain;
    const bool read_plain = IsEntryLine(line.bytes) && ReadSizeField(SizeField(line.bytes), &plain);
    if (IsEntryLine(line.bytes)) {
      found.FileCount += 1;
      const Figure size = read_plain ? plain : ParseNumber(SizeField(line.bytes));
      found.ByteTotal = AddFigures(found.ByteTotal, size);
    }
    if (watch != nullptr) watch->see(watch->watcher, line, read_plain ? &plain : nullptr);
  }
  CloseChannel(kListingChannel);
  found.KilobyteTotal = KilobytesOf(found.ByteTotal);
  totals = found;
}

bool IsEntryLine(std::string_view line) noexcept {
  // The three skip tests (the empty line, a first "%", a first blank), each
  // an exact byte comparison, on the first byte alone.
  return !line.empty() && line.front() != '%' && line.front() != ' ';
}

std::string_view SizeField(std::string_view line) { return MiddleView(line, 15, 7); }
