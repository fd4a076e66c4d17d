// Whether the terminal form has colours, and the sequences that set them.
//
// --color=never: no colours. --color=auto, the default: no colours when
// standard output is not a terminal, when NO_COLOR is set to a non-empty
// value, when TERM is unset, empty or "dumb", or when terminfo does not know
// TERM or knows no colours for it; terminfo's sequences otherwise.
// --color=always: terminfo's sequences where terminfo knows TERM and colours
// for it, the SGR sequences of AttributeSgr otherwise.
//
// Terminfo's sequences: the entry's setaf and setab with the ANSI numbers of
// the colours, or else its own setf and setb with the PC numbers (the two
// orders are the same). With "colors" of 16 or more every colour is its own
// number; with 8 to 15 a bright colour is its standard one, and a bright
// foreground is bold as well (each attribute then starts with sgr0, which
// ends the bold of the one before). The entry's sgr0, or its op, sets the
// terminal's own colours back. An entry with fewer than 8 colours, or with
// neither pair of capabilities, knows no colours.
#ifndef HEDVIEW_TERMINAL_COLOURS_H_
#define HEDVIEW_TERMINAL_COLOURS_H_

#include <optional>

#include "hedview/render.h"

namespace hedview {

enum class ColourMode { kAuto, kAlways, kNever };

/// The colours of the terminal form on standard output in `mode`, or
/// nothing for plain text.
std::optional<TerminalColours> TerminalColoursFor(ColourMode mode);

}  // namespace hedview

#endif  // HEDVIEW_TERMINAL_COLOURS_H_
