// File names in messages: as they are when printable, in the $'...' form
// otherwise, in the C locale (the tests' own) and in UTF-8.
#include "hedview/shown_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShownName, PrintableNamesStayAsTheyAre) {
  for (const char* name : {"LISTS/DIR1.HED", "", "a b", "it's", "back\\slash", "$'x'", "-"}) {
    EXPECT_EQ(hedview::ShownName(name), name);
    EXPECT_EQ(hedview::ShownNameUtf8(name), name);
  }
  EXPECT_EQ(hedview::ShownNameUtf8("Café ½ ▓.HED"), "Café ½ ▓.HED");
}

TEST(ShownName, ControlCharactersAreEscapedInTheShellsQuotedForm) {
  const struct {
    std::string name;
    const char* shown;
  } cases[] = {
      {"bad\x1b]0;T\a.HED", "$'bad\\e]0;T\\a.HED'"},
      {"\b\t\n\v\f\r", "$'\\b\\t\\n\\v\\f\\r'"},
      {std::string("a\0b", 3), "$'a\\000b'"},
      {"\x01\x1f\x7f", "$'\\001\\037\\177'"},
      // Quote marks and backslashes of such a name are escaped as well.
      {"it's\\\x1b", "$'it\\'s\\\\\\e'"},
      // A digit after an octal escape stays apart from it.
      {"\x01"
       "7",
       "$'\\0017'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(hedview::ShownName(c.name), c.shown);
    EXPECT_EQ(hedview::ShownNameUtf8(c.name), c.shown);
  }
}

TEST(ShownName, BytesThatAreNoCharacterOfTheSetAreEscaped) {
  // In the C locale every byte from 0x80 on; in UTF-8 the broken sequences
  // and the C1 control characters, which some terminals take as commands.
  EXPECT_EQ(hedview::ShownName("Caf\xC3\xA9"), "$'Caf\\303\\251'");
  EXPECT_EQ(hedview::ShownNameUtf8("Caf\xC3\xA9 \xE9 \xC3"), "$'Caf\xC3\xA9 \\351 \\303'");
  EXPECT_EQ(hedview::ShownNameUtf8("x\xC2\x9B"
                                   "2J"),
            "$'x\\302\\2332J'");
}

TEST(ShownName, EscapedTextLeavesQuoteMarksAlone) {
  EXPECT_EQ(hedview::EscapedText("unrecognized option '--x\x1b[2J'\\"),
            "unrecognized option '--x\\e[2J'\\");
  EXPECT_EQ(hedview::EscapedText("plain 'text'"), "plain 'text'");
}

}  // namespace
