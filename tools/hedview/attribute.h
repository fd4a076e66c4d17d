// PC text attributes as terminal, ANSI art and web colours.
//
// An attribute is one byte: the high hexadecimal digit is the background, the
// low one the foreground, each one of the sixteen PC colours 0 black, 1 blue,
// 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8 dark grey,
// 9 light blue, A light green, B light cyan, C light red, D light magenta,
// E yellow, F white.
//
// - A terminal without terminfo shows them through SGR: colours 0-7 as the
//   standard colours (30-37 foreground, 40-47 background), colours 8-F as the
//   bright ones (90-97 foreground, 100-107 background), never as bold.
// - ANSI art, for the terminals that BBS callers use (ANSI.SYS and its
//   followers, which know no bright colour numbers), sets all of an attribute
//   in one sequence: "0" first, "1" (bold) for a bright foreground, "5"
//   (blink, shown as a bright background by terminals with iCE colours) for a
//   bright background, then 30-37 and 40-47.
// - The web takes the colours of the VGA text-mode palette.
#ifndef HEDVIEW_ATTRIBUTE_H_
#define HEDVIEW_ATTRIBUTE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace hedview {

/// One of the sixteen PC colours.
struct PcColour {
  std::string_view name;
  int ansi;              // the ANSI colour number 0 .. 15 (as terminfo's setaf takes it)
  std::string_view rgb;  // the VGA palette colour, such as "#AA0000"
};

/// The PC colour of digit `digit` (0 .. 15).
const PcColour& PcColourOf(int digit);

/// The SGR sequence that sets the colours of `attribute`, such as
/// "\x1b[37;40m" for 0x07.
std::string AttributeSgr(uint8_t attribute);

/// The ANSI art sequence of `attribute`, such as "\x1b[0;1;33;44m" for 0x1E.
std::string AnsiArtSgr(uint8_t attribute);

/// The SGR sequence that goes back to the terminal's own colours.
inline constexpr std::string_view kSgrReset = "\x1b[0m";

}  // namespace hedview

#endif  // HEDVIEW_ATTRIBUTE_H_
