// Which listing lines are entries, where their size field lies, and the
// totals a scan of a listing reaches.
#include "header/scanner.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "prims/number.h"
#include "support/child.h"
#include "support/in_process.h"
#include "support/work_folder.h"

namespace {

// Checks the line rules on fixed samples, then uses those rules as the yardstick for whole scans.
// Each listing is totalled twice: AddedLineByLine applies IsEntryLine, SizeField, ParseNumber and
// AddFigures to lines in memory, while Scanned writes the same lines to DIR1 and runs ScanListing
// on it. The end statuses must agree first; the totals are compared only where the status is -1.
TEST(Scanner, EntryLinesAreAllButEmptyRemarkAndIndentedLines) {
  struct Case {
    std::string line;
    bool entry;
  };
  // The first character decides: a space or % rules a line out. A tab does not count as
  // indentation, and a lone newline is still an entry.
  const std::vector<Case> cases = {
      {"", false},
      {"%", false},
      {"%Remark line", false},
      {" ", false},
      {"                                continuation", false},
      {" ARCHIVE1.ZIP   123456 indented entry", false},
      {"\tTABBED.ZIP", true},
      {"1STFILE.ZIP", true},
      {"ARCHIVE1.ZIP   123456 01-15-94  First sample archive", true},
      {"\n", true},
      {"x", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsEntryLine(c.line), c.entry) << '"' << c.line << '"';
}

// Columns count from 1, so 14 characters are passed over and at most seven taken, leading spaces
// kept. A line of 14 characters gives an empty field, one of 18 its last four.
TEST(Scanner, SizeFieldIsColumns15To21) {
  EXPECT_EQ(SizeField("BARE.ZIP"), "");
  EXPECT_EQ(SizeField("ABCDEFGHIJKLMN"), "");
  EXPECT_EQ(SizeField("ABCDEFGHIJKLMN1234"), "1234");
  EXPECT_EQ(SizeField("ARCHIVE1.ZIP   123456 01-15-94"), " 123456");
  EXPECT_EQ(SizeField("ARCHIVE2.ZIP     2048 01-16-94"), "   2048");
}

// The totals a scan reaches, and the error it ends with, are those of adding
// each entry's 1 and size to figures one line after another, whatever mix of
// size fields the listing holds and in whatever order.
class ScanListingTest : public testsupport::WorkFolderTest {
 protected:
  struct Sequential {
    ListingTotals totals;
    int status = -1;
  };

  // The totals of the listing's lines taken one by one.
  static Sequential AddedLineByLine(const std::vector<std::string>& lines) {
    Sequential result;
    result.status = testsupport::EndStatusOf([&] {
      for (const std::string& line : lines) {
        if (!IsEntryLine(line)) continue;
        result.totals.FileCount = AddFigures(result.totals.FileCount, 1);
        // An entry too short to have a size field still counts as a file; its empty field goes
        // through ParseNumber like the others.
        result.totals.ByteTotal = AddFigures(result.totals.ByteTotal, ParseNumber(SizeField(line)));
      }
      result.totals.KilobyteTotal = KilobytesOf(result.totals.ByteTotal);
    });
    return result;
  }

  Sequential Scanned(const std::vector<std::string>& lines) {
    std::string content;
    for (const std::string& line : lines) content += line + "\r\n";
    testsupport::WriteFile(PathOf("DIR1"), content);
    Sequential result;
    result.status = testsupport::EndStatusOf(
        [&] { ScanListing(host::RealFileSystem(), "DIR1", result.totals); });
    return result;
  }
};

TEST_F(ScanListingTest, TotalsAreThoseOfAddingLineByLine) {
  const std::vector<std::string> fields = {"      7", "1234567", "9999999", "       ", "    -12",
                                           "    1.5", "  &H1F ", "   1E10", "  4.2E9", "0.00001",
                                           "     -0", "  1E300", "  9E307", "  1E-30", "      0"};
  // The name and its spaces fill 14 columns, so a field must be exactly seven characters wide to
  // fill columns 15 to 21.
  auto entry = [](const std::string& field) { return "NAME.ZIP      " + field + " 01-01-94"; };
  std::vector<std::vector<std::string>> listings = {
      {},
      {entry("      7"), "   continuation", "%remark", "", entry("1234567")},
      {entry("      7"), entry("    1.5"), entry("      3"), entry("0.00001"), entry("      4")},
      {entry("    1.5"), entry("      3")},
      {entry("    -12"), entry("      5"), entry("     -0")},
      {entry("   1E10"), entry("  4.2E9"), entry("      1")},
      {entry("  1E300"), entry("      1"), entry("  1E-30")},
      {"SHORT", entry("      2"), "FOURTEEN.CHARS", "FIFTEEN.CHARS.9", entry("      3")},
      {entry("  9E307"), entry("  9E307"), entry("      1")},  // ends with Overflow
  };
  unsigned seed = 71;
  // The fixed seed gives the same listings on every run. The shift drops the low eight bits, which
  // repeat with short periods in a generator of this kind.
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  for (int i = 0; i < 300; ++i) {
    std::vector<std::string> lines;
    for (unsigned n = next() % 60; n > 0; --n) {
      const unsigned roll = next() % 100;
      if (roll < 10) {
        lines.emplace_back("                                continuation");
      } else if (roll < 13) {
        lines.emplace_back("%remark");
      } else if (roll < 85 || i % 3 == 0) {
        // Where i is a multiple of 3, rolls of 85 and above come here too, so those listings hold
        // none of the odd fields.
        const std::string size = std::to_string(next() % 10000000);
        // The size has at most seven digits, so the padding length cannot go below zero: 2048 gets
        // three spaces.
        lines.push_back(entry(std::string(7 - size.size(), ' ') + size));
      } else {
        lines.push_back(entry(fields[next() % fields.size()]));
      }
    }
    listings.push_back(lines);
  }
  for (const std::vector<std::string>& lines : listings) {
    const Sequential expected = AddedLineByLine(lines);
    const Sequential scanned = Scanned(lines);
    const std::string shown = testing::PrintToString(lines);
    ASSERT_EQ(scanned.status, expected.status) << shown;
    if (expected.status != -1) continue;
    // Compared as bits, because 0 and -0 are equal as numbers and would otherwise pass for each
    // other.
    EXPECT_EQ(std::bit_cast<uint64_t>(scanned.totals.FileCount),
              std::bit_cast<uint64_t>(expected.totals.FileCount))
        << shown;
    EXPECT_EQ(std::bit_cast<uint64_t>(scanned.totals.ByteTotal),
              std::bit_cast<uint64_t>(expected.totals.ByteTotal))
        << shown;
    EXPECT_EQ(std::bit_cast<uint64_t>(scanned.totals.KilobyteTotal),
              std::bit_cast<uint64_t>(expected.totals.KilobyteTotal))
        << shown;
  }
}

}  // namespace
