// A header as the terminal shows it: each line's text decoded from code page
// 437 to UTF-8 and followed by "\n" (the last line too); each colour code
// either turned into the SGR sequence of its attribute (colours on) or left
// out (colours off), and, with colours on, the terminal's own colours set
// back at the end of every line. Control characters in the texts are shown
// as U+FFFD, never passed to the terminal.
#ifndef HEDVIEW_RENDER_H_
#define HEDVIEW_RENDER_H_

#include <string>

#include "hedview/header_layout.h"

namespace hedview {

/// The terminal bytes of the header `lines`.
std::string RenderHeader(const HeaderLines& lines, bool colours);

}  // namespace hedview

#endif  // HEDVIEW_RENDER_H_
