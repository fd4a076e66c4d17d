// Figures and the conversions between figures, texts and 16-bit integers.
// A figure is a 64-bit IEEE double; intermediates of one expression keep a
// 64-bit mantissa and are rounded to a double when stored.
#ifndef KVL71_PRIMS_NUMBER_H_
#define KVL71_PRIMS_NUMBER_H_

#include <cstdint>
#include <string_view>

#include "prims/text.h"

using Figure = double;

/// The leading number of a text as a figure; 0 when it holds none.
/// Ends the run with 6 "Overflow" or 13 "Type mismatch".
Figure ParseNumber(std::string_view text);

/// Rounds to the nearest whole number, ties to even; 6 outside 16 bits.
int16_t RoundToInteger16(Figure value);

/// The greatest whole number not above `value`, exact for every double.
Figure FloorFigure(Figure value);

/// A sign position (blank or "-") and the decimal digits of `value`.
Text IntegerText(int16_t value);

/// total + addend, stored as a figure; 6 when beyond the double range.
Figure AddFigures(Figure total, Figure addend);

/// floor((byte_total + 500) / 1000) with a 64-bit-mantissa intermediate,
/// stored as a figure.
Figure KilobytesOf(Figure byte_total);

#endif  // KVL71_PRIMS_NUMBER_H_
