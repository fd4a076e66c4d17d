// The PC colours of a text attribute as terminal colours.
#include "hedview/attribute.h"

#include <gtest/gtest.h>

namespace {

// The PC colour digits with the terminal colour that shows each: the
// standard colours for 0-7 (note that PC 1 is blue, SGR 31 red), the bright
// ones for 8-F.
struct Expected {
  int digit;
  const char* name;
  int foreground;
  const char* rgb;
};
constexpr Expected kColours[] = {
    {0x0, "black", 30, "#000000"},       {0x1, "blue", 34, "#0000AA"},
    {0x2, "green", 32, "#00AA00"},       {0x3, "cyan", 36, "#00AAAA"},
    {0x4, "red", 31, "#AA0000"},         {0x5, "magenta", 35, "#AA00AA"},
    {0x6, "brown", 33, "#AA5500"},       {0x7, "light grey", 37, "#AAAAAA"},
    {0x8, "dark grey", 90, "#555555"},   {0x9, "light blue", 94, "#5555FF"},
    {0xA, "light green", 92, "#55FF55"}, {0xB, "light cyan", 96, "#55FFFF"},
    {0xC, "light red", 91, "#FF5555"},   {0xD, "light magenta", 95, "#FF55FF"},
    {0xE, "yellow", 93, "#FFFF55"},      {0xF, "white", 97, "#FFFFFF"},
};

TEST(Attribute, EveryDigitIsItsPcColourAsForegroundAndBackground) {
  for (const Expected& c : kColours) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hedview::PcColourOf(c.digit).name, c.name);
    EXPECT_EQ(hedview::PcColourOf(c.digit).rgb, c.rgb);
    const std::string fg = std::to_string(c.foreground);
    const std::string bg = std::to_string(c.foreground + 10);
    // Low digit: foreground on black; high digit: background under light grey.
    EXPECT_EQ(hedview::AttributeSgr(static_cast<uint8_t>(c.digit)), "\x1b[" + fg + ";40m");
    EXPECT_EQ(hedview::AttributeSgr(static_cast<uint8_t>(c.digit << 4 | 0x7)),
              "\x1b[37;" + bg + "m");
  }
}

TEST(Attribute, HighDigitIsTheBackgroundLowDigitTheForeground) {
  EXPECT_EQ(hedview::AttributeSgr(0x1E), "\x1b[93;44m");   // yellow on blue
  EXPECT_EQ(hedview::AttributeSgr(0xE1), "\x1b[34;103m");  // blue on yellow
  EXPECT_EQ(hedview::AttributeSgr(0x07), "\x1b[37;40m");   // the reset code
}

// ANSI art: the standard colours, bold for a bright foreground and blink for
// a bright background, after a "0" that ends those of the code before.
TEST(Attribute, AnsiArtSequences) {
  const struct {
    uint8_t attribute;
    const char* sequence;
  } cases[] = {
      {0x07, "\x1b[0;37;40m"},   {0x09, "\x1b[0;1;34;40m"}, {0x0C, "\x1b[0;1;31;40m"},
      {0x1E, "\x1b[0;1;33;44m"}, {0x4F, "\x1b[0;1;37;41m"}, {0x60, "\x1b[0;30;43m"},
      {0x80, "\x1b[0;5;30;40m"}, {0xF0, "\x1b[0;5;30;47m"}, {0xCB, "\x1b[0;1;5;36;41m"},
      {0x78, "\x1b[0;1;30;47m"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hedview::AnsiArtSgr(c.attribute), c.sequence) << int{c.attribute};
  }
}

}  // namespace
