// Picture formatting of figures: "#" marks a digit position, "," asks for a
// comma between groups of three digits. The field starts at the first "#"
// and runs over the "#" and "," after it; it has 1 to 24 positions.
//
// A figure is first rounded to 16 significant digits, then to a whole number
// (a first dropped digit of 5 or more rounds up). With L the length of its
// integer text, sign included, and N the positions of the field:
//   L <= N       right-aligned in N characters ("  -1,234");
//   L <= N + 4   "%", the sign when "-", the integer text ("%100,000");
//   otherwise    "%", blank or "-", N - 1 digits, "D", the exponent sign and
//                two exponent characters ("% 10000D+04"); an exponent of 100
//                or more shows "%" and its units digit ("% 10000D+%1").
#ifndef KVL71_PRIMS_PICTURE_H_
#define KVL71_PRIMS_PICTURE_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "prims/number.h"
#include "prims/text.h"

/// The digit field of a picture.
struct PictureField {
  uint8_t Positions;  // every "#" and "," of the field
  bool Grouping;      // the field holds a ","
};

/// A figure as at most 16 significant decimal digits:
/// magnitude = 0.d1d2d3... x 10^exponent.
struct DecimalForm {
  char sign;                    // '-' for a negative value, ' ' otherwise
  std::array<char, 16> digits;  // no trailing zeros; "0" for zero
  int digit_count;              // 1 .. 16
  int exponent;                 // 0 for zero

  std::string_view Digits() const { return {digits.data(), static_cast<std::size_t>(digit_count)}; }
};

/// The field of `picture`; a picture without a "#" or with a field of 25 or
/// more positions ends the run with 5 "Illegal function call".
PictureField ReadPicture(std::string_view picture);

/// `value` rounded to nearest at 16 significant digits (halfway cases to
/// even), trailing zeros stripped. `value` must be finite.
DecimalForm MakeDecimalForm(Figure value);

/// The text of `value` under `picture` ("##,###" or "###,###" here).
/// A picture without a field or of 25 or more positions ends the run with 5.
Text FormatFigure(Figure value, std::string_view picture, CallSite site = CallSite::current());

#endif  // KVL71_PRIMS_PICTURE_H_
