// The rules by which the check tells where input reads otherwise than was
// likely meant: each against the texts users write and their near misses.
#include "header/check_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "prims/number.h"
#include "support/in_process.h"

namespace {

TEST(CheckRules, PlainWholeNumbersAndColourCodes) {
  for (const char* plain : {"0", "3", "241", "007"})
    EXPECT_TRUE(IsPlainWholeNumber(plain)) << plain;
  for (const char* other : {"", " 3", "3 ", "3 listings", "ten", "2.5", "-1", "1E1", "&H3"}) {
    EXPECT_FALSE(IsPlainWholeNumber(other)) << other;
  }
  for (const char* code : {"@X09", "@X0F", "@XaF", "@X7e"})
    EXPECT_TRUE(IsColourCodeForm(code)) << code;
  for (const char* other : {"", "@X9", "@x0F", "@X0G", "X@09", "@X0F ", "@X 9", "@X09@"}) {
    EXPECT_FALSE(IsColourCodeForm(other)) << other;
  }
}

TEST(CheckRules, Utf8SequencesAreToldFromCodePage437Text) {
  struct Case {
    std::string text;
    bool utf8;
  };
  const std::vector<Case> cases = {
      {"Communications programs", false},
      {"M\xc3\xbasica", true},          // u acute, two bytes
      {"\xe2\x80\x93", true},           // en dash, three bytes
      {"\xf0\x9f\x98\x80", true},       // four bytes
      {"\x82\x83\x84 caf\x82", false},  // code page 437 accented letters
      {"\xc3", false},                  // a lead byte at the end
      {"\xc0\xaf", false},              // an overlong form
      {"\xe0\x80\x80", false},          // an overlong three-byte form
      {"\xed\xa0\x80", false},          // a surrogate
      {"\xf4\x90\x80\x80", false},      // beyond U+10FFFF
      {"\xda\xc4\xc4\xc4", false},      // box characters
  };
  for (const Case& c : cases) EXPECT_EQ(HoldsUtf8(c.text), c.utf8) << c.text;
}

TEST(CheckRules, LineFeedsAndControlStarts) {
  EXPECT_EQ(LineFeedsIn(""), 0u);
  EXPECT_EQ(LineFeedsIn("A.ZIP 1"), 0u);
  EXPECT_EQ(LineFeedsIn("A\nB\n\nC"), 3u);
  EXPECT_TRUE(BeginsWithControl("\tTABBED.ZIP"));
  EXPECT_TRUE(
      BeginsWithControl("\x7F"
                        "X"));
  EXPECT_TRUE(BeginsWithControl(std::string(1, '\x1B')));
  EXPECT_FALSE(BeginsWithControl(""));
  EXPECT_FALSE(BeginsWithControl(" indented"));
  EXPECT_FALSE(
      BeginsWithControl("\x82"
                        "CAFE.ZIP"));
}

TEST(CheckRules, SizeFieldReadings) {
  using R = SizeFieldReading;
  struct Case {
    std::string line;
    R reading;
  };
  // Columns 1 to 14 hold the name; the size field is columns 15 to 21.
  const std::vector<Case> cases = {
      {"ARCHIVE1.ZIP   123456 01-15-94", R::kNumber},
      {"ARCHIVE1.ZIP        0", R::kNumber},
      {"ARCHIVE1.ZIP     12", R::kNumber},   // a short line
      {"ARCHIVE1.ZIP   1 2 3", R::kNumber},  // blanks between digits are passed over
      {"NEGATIVE.ZIP    -500", R::kNumber},
      {"HEX.ZIP       &H1F", R::kNumber},
      {"A.ZIP         123,456 01-15-94", R::kCutBySeparator},
      {"A.ZIP           1,234", R::kCutBySeparator},
      {"A.ZIP         1,234,567", R::kCutBySeparator},  // the separator ends the field
      {"A.ZIP         12345,6", R::kCutBySeparator},
      {"A.ZIP           12345,", R::kNumber},  // a comma after the number, nothing cut
      {"A.ZIP         ,123456", R::kNumber},   // no digit before the comma
      {"README", R::kNoNumber},                // shorter than 15 columns
      {"README        ", R::kNoNumber},
      {"README          <DIR>", R::kNoNumber},
      {"A.ZIP                 01-15-94", R::kNoNumber},  // all blank, with digits past it
      {"BIG.ZIP       123456789", R::kRunsOnPastField},  // counts 1,234,567
      {"BIG.ZIP       1234567 01-15-94", R::kNumber},    // seven digits fill the field
      {"BIG.ZIP        1234567", R::kRunsOnPastField},   // one column late
      {"BIG.ZIP         1 2 34", R::kRunsOnPastField},   // blanks between, then on
      {"BIG.ZIP       1234567-", R::kNumber},            // no digit after it
      {"BIG.ZIP             7X", R::kNumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ReadingOfSizeField(c.line), c.reading);
    // What the rule says is what the scanner's number reading makes of it.
    const std::string field = c.line.size() >= 15 ? c.line.substr(14, 7) : "";
    Figure size = 0;
    ASSERT_EQ(testsupport::EndStatusOf([&] { size = ParseNumber(field); }), -1);
    if (c.reading == R::kNoNumber) {
      EXPECT_EQ(size, 0);
    } else if (c.reading == R::kCutBySeparator) {
      EXPECT_LT(size, 100000);
    } else if (c.reading == R::kRunsOnPastField) {
      EXPECT_LT(size, 10000000);
      EXPECT_NE(RunOnSize(c.line).find(" reads as "), std::string::npos);
    }
    if (c.reading != R::kRunsOnPastField) {
      EXPECT_EQ(RunOnSize(c.line), "");
    }
    // Where the scan reads the field as a plain number, the reading from
    // that number is the same.
    uint32_t plain = 0;
    if (ReadSizeField(field, &plain)) {
      EXPECT_EQ(plain, static_cast<uint32_t>(size));
      EXPECT_EQ(ReadingOfPlainSizeField(c.line, plain), c.reading);
    }
  }
}

TEST(CheckRules, RunOnSizesSayWhatTheLineHoldsAndWhatIsRead) {
  EXPECT_EQ(RunOnSize("BIG.ZIP       123456789"), "123456789 reads as 1234567");
  EXPECT_EQ(RunOnSize("BIG.ZIP          12345678 01-15-94"), "12345678 reads as 1234");
  EXPECT_EQ(RunOnSize("BIG.ZIP       1234567 01-15-94"), "");
}

// Each rule of full names that refuses a name, as the name code notes it
// when it refuses a real name.
TEST(CheckRules, TheRuleThatRefusedANameIsNamed) {
  struct Case {
    std::string name;
    std::string said;  // empty: the name is taken
  };
  const std::vector<Case> cases = {
      {"A+B\\DIR1", "the character \"+\" (0x2B) is not allowed in file names"},
      {"LISTS\\DIR1|", "the character \"|\" (0x7C) is not allowed in file names"},
      {"TAB\tX\\DIR1", "the character \"\\x09\" (0x09) is not allowed in file names"},
      {"CAF\x82\\DIR1", "the character \"\xC3\xA9\" (0x82) is not allowed in file names"},
      {"X.YDIR1.HED", "a second dot after \"X.YDIR1\": a name has one dot at most"},
      {"LISTINGFILE.TXT",
       "a second dot after \"LISTINGF.ILE\": a name has one dot at most (the eight-character rule "
       "put in the first)"},
      {"\\..\\DIR1", "\"..\" goes above the root folder"},
      {"..X\\DIR1", "a name begins with \"..\" and goes on (\"..X\")"},
      {"LISTS\\DIR*", "the wildcard \"*\" in the last name \"DIR*\""},
      {"LISTS\\D?R1", "the wildcard \"?\" in the last name \"D?R1\""},
      {"\\" + std::string(130, 'A'), "the full name is longer than 129 characters"},
      {"L*\\DIR1", ""},  // a wildcard in a folder is passed on
      {"DOWNLOADS\\DIR1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string full_name;
    FullNameNotes notes;
    const int status = testsupport::EndStatusOf([&] { FormFullName(c.name, &full_name, &notes); });
    EXPECT_EQ(status, c.said.empty() ? -1 : 64);
    EXPECT_EQ(BrokenNameRule(notes), c.said);
  }
}

// The names the eight-character rule made, as the check tells them: each
// name as written and what it became.
TEST(CheckRules, NamesTheEightCharacterRuleMade) {
  struct Case {
    std::string name;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"DOWNLOADS\\DIR1", "DOWNLOADS became DOWNLOAD.S"},
      {"downloads\\DIR1", "DOWNLOADS became DOWNLOAD.S"},
      {"\\MY-LISTINGS\\NEWFILES\\DIR12", "MY-LISTINGS became MY-LISTI.NGS"},
      {"LISTSDIR12", "LISTSDIR12 became LISTSDIR.12"},
      {"DOWNLOADS\\..\\DIR1", ""},  // dropped again by ".."
      {"LISTS\\DIR1", ""},
      {"ABCDEFGH.IJK\\DIR1", ""},  // its own dot
      {"ABCDEFGHIJ\\KLMNOPQRS", "ABCDEFGHIJ became ABCDEFGH.IJ, KLMNOPQRS became KLMNOPQR.S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string full_name;
    FullNameNotes notes;
    ASSERT_EQ(testsupport::EndStatusOf([&] { FormFullName(c.name, &full_name, &notes); }), -1);
    EXPECT_EQ(EightCharacterNames(notes, full_name), c.said) << full_name;
  }
}

TEST(CheckRules, PathsAsShellWords) {
  EXPECT_EQ(ShellWord("/srv/lists/DIR1"), "/srv/lists/DIR1");
  EXPECT_EQ(ShellWord("/srv/my lists/DIR1"), "'/srv/my lists/DIR1'");
  EXPECT_EQ(ShellWord("/srv/it's/DIR1"), "'/srv/it'\\''s/DIR1'");
  EXPECT_EQ(ShellWord("/srv/$HOME/DIR1"), "'/srv/$HOME/DIR1'");
  EXPECT_EQ(ShellWord(""), "''");
}

TEST(CheckRules, TextsAreShownAsADisplayShowsThem) {
  EXPECT_EQ(ShownText(""), "\"\"");
  EXPECT_EQ(ShownText("LISTS\\"), "\"LISTS\\\"");
  // UTF-8 bytes show as the code page 437 characters a header would show.
  EXPECT_EQ(ShownText("M\xc3\xbasica"), "\"M\xe2\x94\x9c\xe2\x95\x91sica\"");
  EXPECT_EQ(ShownText("\xda\xc4\xbf"), "\"\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90\"");
  // Control characters cannot be shown in a report.
  EXPECT_EQ(ShownText("Utilities\tfor\n\x1B"), "\"Utilities\\x09for\\x0A\\x1B\"");
}

}  // namespace
