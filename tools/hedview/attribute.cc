#include "hedview/attribute.h"

namespace hedview {
namespace {

// The PC colour order differs from the terminal's (PC 1 is blue, ANSI 1 red).
constexpr PcColour kPcColours[16] = {
    {"black", 0, "#000000"},        {"blue", 4, "#0000AA"},
    {"green", 2, "#00AA00"},        {"cyan", 6, "#00AAAA"},
    {"red", 1, "#AA0000"},          {"magenta", 5, "#AA00AA"},
    {"brown", 3, "#AA5500"},        {"light grey", 7, "#AAAAAA"},
    {"dark grey", 8, "#555555"},    {"light blue", 12, "#5555FF"},
    {"light green", 10, "#55FF55"}, {"light cyan", 14, "#55FFFF"},
    {"light red", 9, "#FF5555"},    {"light magenta", 13, "#FF55FF"},
    {"yellow", 11, "#FFFF55"},      {"white", 15, "#FFFFFF"},
};

// The SGR colour number of ANSI colour `ansi` on the standard (`base` 30 or
// 40) or bright (base + 60) colours.
int SgrColour(int ansi, int base) { return ansi < 8 ? base + ansi : base + 60 + ansi - 8; }

}  // namespace

const PcColour& PcColourOf(int digit) { return kPcColours[digit & 0x0F]; }

std::string AttributeSgr(uint8_t attribute) {
  return "\x1b[" + std::to_string(SgrColour(PcColourOf(attribute & 0x0F).ansi, 30)) + ";" +
         std::to_string(SgrColour(PcColourOf(attribute >> 4).ansi, 40)) + "m";
}

std::string AnsiArtSgr(uint8_t attribute) {
  const int foreground = PcColourOf(attribute & 0x0F).ansi;
  const int background = PcColourOf(attribute >> 4).ansi;
  std::string sequence = "\x1b[0;";
  if (foreground >= 8) sequence += "1;";
  if (background >= 8) sequence += "5;";
  return sequence + std::to_string(30 + foreground % 8) + ";" +
         std::to_string(40 + background % 8) + "m";
}

}  // namespace hedview
