// Colour codes in a header line.
//
// A colour code is the four characters "@X" and two hexadecimal digits
// (0-9, A-F, a-f), the PC text attribute that the display program sets for
// what follows. Anything else, an "@" that does not begin such a code
// included, is text.
#ifndef HEDVIEW_COLOUR_CODE_H_
#define HEDVIEW_COLOUR_CODE_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace hedview {

/// A run of text of a header line, or one colour code.
struct LinePiece {
  bool is_code;
  uint8_t attribute;      // the code's attribute, when is_code
  std::string_view text;  // the bytes of the piece (the code's four, too)
};

/// Splits `line` into text runs and colour codes, in order; adjacent text
/// bytes form one run. The pieces point into `line`.
std::vector<LinePiece> SplitColourCodes(std::string_view line);

}  // namespace hedview

#endif  // HEDVIEW_COLOUR_CODE_H_
