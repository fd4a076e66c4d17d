#include "hedview/attribute.h"

namespace hedview {
namespace {

// The PC colour order differs from the terminal's (PC 1 is blue, SGR 1 red).
constexpr PcColour kPcColours[16] = {
    {"black", 30, 40},         {"blue", 34, 44},
    {"green", 32, 42},         {"cyan", 36, 46},
    {"red", 31, 41},           {"magenta", 35, 45},
    {"brown", 33, 43},         {"light grey", 37, 47},
    {"dark grey", 90, 100},    {"light blue", 94, 104},
    {"light green", 92, 102},  {"light cyan", 96, 106},
    {"light red", 91, 101},    {"light magenta", 95, 105},
    {"yellow", 93, 103},       {"white", 97, 107},
};

}  // namespace

const PcColour& PcColourOf(int digit) { return kPcColours[digit & 0x0F]; }

std::string AttributeSgr(uint8_t attribute) {
  return "\x1b[" + std::to_string(PcColourOf(attribute & 0x0F).sgr_foreground) +
         ";" + std::to_string(PcColourOf(attribute >> 4).sgr_background) + "m";
}

}  // namespace hedview
