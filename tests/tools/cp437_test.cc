// The characters of code page 437 in UTF-8 and in the character sets of
// other locales, one character for each byte.
#include "hedview/cp437.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";

TEST(Cp437, Utf8HasEveryCharacterAndNoControls) {
  const hedview::CharacterTable& utf8 = hedview::Cp437Utf8();
  const struct {
    int byte;
    const char* shown;
  } cases[] = {
      {0x00, kReplacement}, {0x0A, kReplacement}, {0x1B, kReplacement}, {0x7F, kReplacement},
      {0x41, "A"},          {0xDA, "┌"},          {0xC4, "─"},          {0xB3, "│"},
      {0xDC, "▄"},          {0xDF, "▀"},          {0x82, "é"},          {0xAB, "½"},
      {0xE1, "ß"},          {0xFF, "\xC2\xA0"},  // no-break space
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.byte);
    EXPECT_EQ(utf8[c.byte], c.shown);
  }
  EXPECT_EQ(hedview::Cp437Characters("UTF-8"), utf8);
}

// The tests run in the C locale, whose transliterations are glibc's own.
TEST(Cp437, OtherSetsTransliterateToOneCharacterOrAQuestionMark) {
  const hedview::CharacterTable ascii = hedview::Cp437Characters("ANSI_X3.4-1968");
  const hedview::CharacterTable latin1 = hedview::Cp437Characters("ISO-8859-1");
  const struct {
    int byte;
    const char* ascii;
    const char* latin1;
  } cases[] = {
      {0x41, "A", "A"},       {0xDA, "+", "+"},       {0xC4, "-", "-"},
      {0xB3, "|", "|"},       {0xC2, "+", "+"},       {0xDC, "?", "?"},  // no form
      {0x82, "?", "\xE9"},    {0xAB, "?", "\xBD"},  // " 1/2" is four characters
      {0xE1, "?", "\xDF"},    {0x1B, "?", "?"},       {0x7F, "?", "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.byte);
    EXPECT_EQ(ascii[c.byte], c.ascii);
    EXPECT_EQ(latin1[c.byte], c.latin1);
  }
  for (int byte = 0; byte < 256; ++byte) {
    ASSERT_EQ(ascii[byte].size(), 1u) << byte;
    EXPECT_LT(static_cast<unsigned char>(ascii[byte][0]), 0x80) << byte;
    EXPECT_GE(static_cast<unsigned char>(ascii[byte][0]), 0x20) << byte;
  }
}

TEST(Cp437, UnknownSetIsRefused) {
  EXPECT_THROW(hedview::Cp437Characters("NO-SUCH-SET"), std::runtime_error);
}

}  // namespace
