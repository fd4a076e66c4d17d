// The characters of code page 437 in UTF-8 and in the character sets of
// other locales, one character for each byte, and the ASCII stand-ins of the
// characters that a set lacks.
#include "hedview/cp437.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";
constexpr const char* kHouse = "\xE2\x8C\x82";  // U+2302

TEST(Cp437, Utf8HasEveryCharacterAndNoControlsButTheHouse) {
  const hedview::CharacterTable& utf8 = hedview::Cp437Utf8();
  const struct {
    int byte;
    const char* shown;
  } cases[] = {
      {0x00, kReplacement}, {0x0A, kReplacement}, {0x1B, kReplacement}, {0x7F, kHouse},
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

// A character that a set lacks is its stand-in; one that the set has is its
// own (ISO-8859-1 has the accented letters, ASCII none).
TEST(Cp437, OtherSetsShowTheirOwnCharacterOrTheStandIn) {
  const hedview::CharacterTable ascii = hedview::Cp437Characters("ANSI_X3.4-1968");
  const hedview::CharacterTable latin1 = hedview::Cp437Characters("ISO-8859-1");
  const struct {
    int byte;
    const char* ascii;
    const char* latin1;
  } cases[] = {
      {0x41, "A", "A"},    {0xDA, "+", "+"},    {0xC4, "-", "-"},    {0xB3, "|", "|"},
      {0xC2, "+", "+"},    {0xCD, "=", "="},    {0xBA, "|", "|"},    {0xDC, "#", "#"},
      {0xDF, "#", "#"},    {0xDB, "#", "#"},    {0xB1, "#", "#"},    {0x82, "e", "\xE9"},
      {0x80, "C", "\xC7"}, {0x8E, "A", "\xC4"}, {0xA5, "N", "\xD1"}, {0xAB, "/", "\xBD"},
      {0xE1, "B", "\xDF"}, {0xE3, "p", "p"},    {0xF8, "o", "\xB0"}, {0xFF, " ", "\xA0"},
      {0x1B, "?", "?"},    {0x01, "?", "?"},    {0x7F, "^", "^"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.byte);
    EXPECT_EQ(ascii[c.byte], c.ascii);
    EXPECT_EQ(latin1[c.byte], c.latin1);
  }
  // ASCII: every byte the table's stand-in, one printable character.
  for (int byte = 0; byte < 256; ++byte) {
    ASSERT_EQ(ascii[byte].size(), 1u) << byte;
    EXPECT_EQ(ascii[byte][0], hedview::kAsciiStandIns[byte]) << byte;
    EXPECT_LT(static_cast<unsigned char>(ascii[byte][0]), 0x7F) << byte;
    EXPECT_GE(static_cast<unsigned char>(ascii[byte][0]), 0x20) << byte;
  }
}

// The stand-ins of ASCII's own characters are those characters.
TEST(Cp437, StandInsOfAsciiAreThemselves) {
  for (int byte = 0x20; byte < 0x7F; ++byte) {
    EXPECT_EQ(hedview::kAsciiStandIns[byte], static_cast<char>(byte)) << byte;
  }
}

TEST(Cp437, UnknownSetIsRefused) {
  EXPECT_THROW(hedview::Cp437Characters("NO-SUCH-SET"), std::runtime_error);
}

}  // namespace
