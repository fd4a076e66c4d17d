#include "hedview/render.h"

#include "hedview/attribute.h"
#include "hedview/colour_code.h"
#include "hedview/cp437.h"

namespace hedview {

std::string RenderHeader(const HeaderLines& lines, bool colours) {
  std::string out;
  for (std::string_view line : lines) {
    for (const LinePiece& piece : SplitColourCodes(line)) {
      if (!piece.is_code) {
        out += Utf8FromCp437(piece.text);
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
