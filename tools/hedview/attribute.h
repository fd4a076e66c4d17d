// PC text attributes as terminal colours.
//
// An attribute is one byte: the high hexadecimal digit is the background, the
// low one the foreground, each one of the sixteen PC colours 0 black, 1 blue,
// 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8 dark grey,
// 9 light blue, A light green, B light cyan, C light red, D light magenta,
// E yellow, F white. A terminal shows them through SGR: colours 0-7 as the
// standard colours (30-37 foreground, 40-47 background), colours 8-F as the
// bright ones (90-97 foreground, 100-107 background), never as bold.
#ifndef HEDVIEW_ATTRIBUTE_H_
#define HEDVIEW_ATTRIBUTE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace hedview {

/// One of the sixteen PC colours and its terminal colour numbers.
struct PcColour {
  std::string_view name;
  int sgr_foreground;
  int sgr_background;
};

/// The PC colour of digit `digit` (0 .. 15).
const PcColour& PcColourOf(int digit);

/// The SGR sequence that sets the colours of `attribute`, such as
/// "\x1b[37;40m" for 0x07.
std::string AttributeSgr(uint8_t attribute);

/// The SGR sequence that goes back to the terminal's own colours.
inline constexpr std::string_view kSgrReset = "\x1b[0m";

}  // namespace hedview

#endif  // HEDVIEW_ATTRIBUTE_H_
