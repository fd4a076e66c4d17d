#include "hedview/render.h"

#include "hedview/attribute.h"
#include "hedview/colour_code.h"
#include "hedview/cp437.h"

namespace hedview {

namespace {

// Control characters in a header's texts (a description may hold any byte)
// would reach the terminal as its own commands; each is shown as U+FFFD.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

void AppendShown(std::string& out, const std::string& utf8) {
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      out += kReplacement;
    } else {
      out += c;
    }
  }
}

}  // namespace

std::string RenderHeader(const HeaderLines& lines, bool colours) {
  std::string out;
  for (std::string_view line : lines) {
    for (const LinePiece& piece : SplitColourCodes(line)) {
      if (!piece.is_code) {
        AppendShown(out, Utf8FromCp437(piece.text));
      } else if (colours) {
        out += AttributeSgr(piece.attribute);
      }
    }
    if (colours) out += kSgrReset;
    out += '\n';
  }
  return out;
}

}  // namespace hedview
