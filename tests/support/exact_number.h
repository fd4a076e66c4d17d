// Exact reference computations of number text and figure pictures, written
// straight from the rules with big integers and plain strings, for checking
// the production parser and formatter (unit tests and fuzz targets).
//
// Every 64-bit-mantissa rounding here is done with exact integer arithmetic:
// no long double, no library conversion between decimal and binary.
#ifndef KVL71_TESTS_SUPPORT_EXACT_NUMBER_H_
#define KVL71_TESTS_SUPPORT_EXACT_NUMBER_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace testsupport {

/// The outcome of reading a number text: a value, or the error number the
/// run would end with (6 "Overflow", 13 "Type mismatch").
struct ExactParseResult {
  bool failed;
  int error;
  double value;
};

/// What ParseNumber must give for `text`.
ExactParseResult ExactParse(std::string_view text);

/// A binary value significand x 2^exponent with 2^63 <= significand < 2^64.
struct Wide64 {
  uint64_t significand;
  int exponent;
};

/// 10^power correctly rounded to a 64-bit significand (ties to even).
Wide64 ExactPowerOfTen(int power);

/// `value` rounded once to a double (ties to even, subnormals included);
/// infinity when it rounds beyond the double range.
double ExactRoundToDouble(Wide64 value);

/// The 16-significant-digit decimal view of a finite double: digits without
/// trailing zeros ("0" for zero), |value| ~ 0.digits x 10^exponent.
struct ExactDecimal {
  bool negative;
  std::string digits;
  int exponent;
};
ExactDecimal ExactDecimalOf(double value);

/// What FormatFigure must give for `value` under `picture` (a field of "#"
/// and ","); "error 5" for a picture the formatter refuses.
std::string ExactFormat(double value, std::string_view picture);

}  // namespace testsupport

#endif  // KVL71_TESTS_SUPPORT_EXACT_NUMBER_H_
