// Which listing lines are entries, and where their size field lies.
#include "header/scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Scanner, EntryLinesAreAllButEmptyRemarkAndIndentedLines) {
  struct Case {
    std::string line;
    bool entry;
  };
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

TEST(Scanner, SizeFieldIsColumns15To21) {
  EXPECT_EQ(SizeField("BARE.ZIP"), "");
  EXPECT_EQ(SizeField("ABCDEFGHIJKLMN"), "");
  EXPECT_EQ(SizeField("ABCDEFGHIJKLMN1234"), "1234");
  EXPECT_EQ(SizeField("ARCHIVE1.ZIP   123456 01-15-94"), " 123456");
  EXPECT_EQ(SizeField("ARCHIVE2.ZIP     2048 01-16-94"), "   2048");
}

}  // namespace
