// Figures and the conversions between figures, texts and 16-bit integers.
//
// A figure is a 64-bit IEEE double. Intermediates of one expression keep a
// 64-bit mantissa (`WideFigure`) and are rounded once to a double, to nearest
// with ties to even and into the subnormal range, when stored; a stored
// result beyond the double range ends the run with 6 "Overflow".
//
// Number text, as `ParseNumber` reads it (letters in either case):
//   leading blanks, tabs and line feeds are skipped; then either
//   decimal: [sign] digits [. digits] [E|D [sign] digits], with blanks, tabs,
//            line feeds and carriage returns skipped anywhere inside;
//   radix:   "&H" hex, "&O" or a bare "&" octal, then [sign] digits, with no
//            separator skipped.
// At most 255 characters of the number are examined. The character the
// number ends at is a type suffix: "#" and "!" are accepted, "%" demands a
// 16-bit and "&" a 32-bit whole number (else 13 "Type mismatch").
// A decimal value is M x 10^E with M the first 18 significant digits, made
// with 64-bit-mantissa powers of ten taken lowest octal digit of E first; a
// magnitude of at least the largest finite double ends the run with 6.
#ifndef KVL71_PRIMS_NUMBER_H_
#define KVL71_PRIMS_NUMBER_H_

#include <bit>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "prims/text.h"

using Figure = double;

/// The intermediate of figure expressions: a 64-bit mantissa.
using WideFigure = long double;
static_assert(std::numeric_limits<WideFigure>::digits == 64,
              "figure intermediates need a 64-bit mantissa");

/// The leading number of a text as a figure; 0 when it holds none.
/// Ends the run with 6 "Overflow" or 13 "Type mismatch".
Figure ParseNumber(std::string_view text, CallSite site = CallSite::current());

/// A listing's size field: exactly 7 characters, blanks in front of the
/// digits (all blanks read as 0). True with its value, which is the one
/// ParseNumber gives such a field; false for any other text. The field and a
/// blank in front of it are read as one 8-byte word, every byte checked at
/// once, and the leading blanks count as zeros.
inline bool ReadSizeField(std::string_view text, uint32_t* value) noexcept {
  if constexpr (std::endian::native != std::endian::little) return false;
  constexpr std::size_t kFieldWidth = 7;
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHigh = 0x80 * kOnes;
  constexpr uint64_t kLow = 0x7F * kOnes;
  if (text.size() != kFieldWidth) return false;
  // Two overlapping 4-byte loads (characters 1-4 and 4-7), the first
  // character in the second-lowest byte.
  uint32_t front, back;
  std::memcpy(&front, text.data(), sizeof front);
  std::memcpy(&back, text.data() + 3, sizeof back);
  const uint64_t word = uint64_t{' '} | uint64_t{front} << 8 | uint64_t{back} << 32;
  if ((word & kHigh) != 0) return false;  // a byte from 0x80 up
  // Each lane below 0x80, so no sum below carries into the next lane.
  const uint64_t off_blank = word ^ (0x20 * kOnes);
  const uint64_t blanks = ~(((off_blank & kLow) + kLow) | off_blank | kLow);
  const uint64_t digits = (word + 0x50 * kOnes) & ~(word + 0x46 * kOnes) & kHigh;
  if ((blanks | digits) != kHigh) return false;
  const uint64_t blank_bytes = (blanks >> 7) * 0xFF;
  if ((blank_bytes & (blank_bytes + 1)) != 0) return false;  // a blank after a digit
  // A blank becomes "0"; then pairs, quads and the eight digits are joined.
  uint64_t n = (word | 0x10 * kOnes) & 0x0F * kOnes;
  n = (n * 10 + (n >> 8)) & 0x00FF00FF00FF00FF;
  n = (n * 100 + (n >> 16)) & 0x0000FFFF0000FFFF;
  n = (n * 10000 + (n >> 32)) & 0xFFFFFFFF;
  *value = static_cast<uint32_t>(n);
  return true;
}

/// Rounds to the nearest whole number, ties to even; 6 outside 16 bits.
int16_t RoundToInteger16(Figure value, CallSite site = CallSite::current());

/// The greatest whole number not above `value`, exact for every double.
Figure FloorFigure(Figure value);

/// A sign position (blank or "-") and the decimal digits of `value`.
Text IntegerText(int16_t value, CallSite site = CallSite::current());

/// total + addend through the 64-bit-mantissa intermediate, stored as a
/// figure; 6 when beyond the double range.
Figure AddFiguresWide(Figure total, Figure addend, CallSite site = CallSite::current());

/// total + addend, stored as a figure; 6 when beyond the double range.
/// When the double sum is exact (its rounding error, found by the two-sum
/// steps, is 0) the 64-bit intermediate holds that very value, so the sum is
/// taken at once; an inexact, infinite or undefined sum goes the wide way.
inline Figure AddFigures(Figure total, Figure addend, CallSite site = CallSite::current()) {
  static_assert(FLT_EVAL_METHOD == 0, "the two-sum steps need plain double arithmetic");
  const Figure sum = total + addend;
  const Figure addend_part = sum - total;
  const Figure error = (total - (sum - addend_part)) + (addend - addend_part);
  if (error == 0) return sum;
  return AddFiguresWide(total, addend, site);
}

/// floor((byte_total + 500) / 1000) with a 64-bit-mantissa intermediate,
/// stored as a figure.
Figure KilobytesOf(Figure byte_total, CallSite site = CallSite::current());

/// `wide` rounded once to a figure (to nearest, ties to even, subnormals
/// included); 6 "Overflow" when the result is beyond the double range.
Figure StoreFigure(WideFigure wide);

/// The parser's table entry for 10^power, rounded to a 64-bit mantissa:
/// power is +-1 .. 7, +-8 .. 56 in steps of 8 or +-64 .. 320 in steps of
/// 64. 0 for any other power.
WideFigure PowerOfTenEntry(int power);

#endif  // KVL71_PRIMS_NUMBER_H_
