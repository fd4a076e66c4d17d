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
};
constexpr Expected kColours[] = {
    {0x0, "black", 30},      {0x1, "blue", 34},          {0x2, "green", 32},
    {0x3, "cyan", 36},       {0x4, "red", 31},           {0x5, "magenta", 35},
    {0x6, "brown", 33},      {0x7, "light grey", 37},    {0x8, "dark grey", 90},
    {0x9, "light blue", 94}, {0xA, "light green", 92},   {0xB, "light cyan", 96},
    {0xC, "light red", 91},  {0xD, "light magenta", 95}, {0xE, "yellow", 93},
    {0xF, "white", 97},
};

TEST(Attribute, EveryDigitIsItsPcColourAsForegroundAndBackground) {
  for (const Expected& c : kColours) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hedview::PcColourOf(c.digit).name, c.name);
    const std::string fg = std::to_string(c.foreground);
    const std::string bg = std::to_string(c.foreground + 10);
    // Low digit: foreground on black; high digit: background under light grey.
    EXPECT_EQ(hedview::AttributeSgr(static_cast<uint8_t>(c.digit)), "\x1b[" + fg + ";40m");
    EXPECT_EQ(hedview::AttributeSgr(static_cast<uint8_t>(c.digit << 4 | 0x7)),
              "\x1b[37;" + bg + "m");
  }
}

TEST(Attribute, HighDigitIsTheBackgroundLowDigitTheForeground) {
  EXPECT_EQ(hedview::AttributeSgr(0x1E), "\x1b[93;44m");  // yellow on blue
  EXPECT_EQ(hedview::AttributeSgr(0xE1), "\x1b[34;103m");  // blue on yellow
  EXPECT_EQ(hedview::AttributeSgr(0x07), "\x1b[37;40m");   // the reset code
}

}  // namespace
