// The forms in which hedview writes a header.
//
// - Terminal (and plain text): each line's characters in the output's
//   character set (a CharacterTable), followed by "\n", the last line too.
//   With colours each colour code becomes the terminal's sequence for its
//   attribute and the terminal's own colours are set back at the end of
//   every line; without them the codes are left out.
// - ANSI art, as BBS programs send it to their callers: the code page 437
//   bytes as they are (only the control bytes 0x00-0x1F, which a terminal
//   would take as commands, become "?"), each colour code its ANSI art sequence, CR LF after
//   every line, and after the last character the reset "\x1b[0m".
// - HTML: a <pre class="hedview"> element whose text is the header's
//   characters in Unicode, each run of one attribute a <span> with the
//   classes of its foreground ("f0" .. "ff", the low digit) and background
//   ("b0" .. "bf"); the attribute of a code lasts until the next code, from
//   line to line, and the text before the first one has the display
//   program's own attribute 07. The page around it carries the style sheet
//   of those classes and of a monospace grid, and loads nothing; its
//   language is English. A page of more than one header names each file in
//   an <h2 class="hedview-file"> above its <pre>.
#ifndef HEDVIEW_RENDER_H_
#define HEDVIEW_RENDER_H_

#include <array>
#include <string>
#include <string_view>

#include "hedview/cp437.h"
#include "hedview/header_layout.h"

namespace hedview {

/// How a terminal shows colours: the sequence that sets each of the 256
/// attributes, and the one that sets the terminal's own colours back.
struct TerminalColours {
  std::array<std::string, 256> of_attribute;
  std::string reset;
};

/// The terminal bytes of the header `lines`, its characters from
/// `characters`; plain text when `colours` is nullptr.
std::string RenderTerminal(const HeaderLines& lines, const CharacterTable& characters,
                           const TerminalColours* colours);

/// The ANSI art bytes of the header `lines`.
std::string RenderAnsi(const HeaderLines& lines);

/// The <pre> element of the header `lines`, with a line end after it.
std::string RenderHtml(const HeaderLines& lines);

/// The start of a page of <pre> elements: the document's head with its
/// title and style sheet, and the start of its body.
std::string HtmlPageStart(std::string_view title);

/// The heading of a page that names the file `name` (UTF-8, shown as
/// ShownNameUtf8 shows it) above its header.
std::string HtmlFileName(std::string_view name);

/// The end of a page.
inline constexpr std::string_view kHtmlPageEnd = "</body>\n</html>\n";

}  // namespace hedview

#endif  // HEDVIEW_RENDER_H_
