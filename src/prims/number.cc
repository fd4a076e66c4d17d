#include "prims/number.h"

// Provisional conversions.
#include <cmath>
#include <cstdlib>
#include <string>

Figure ParseNumber(std::string_view text) {
  return std::strtod(std::string(text).c_str(), nullptr);
}
int16_t RoundToInteger16(Figure value) {
  return static_cast<int16_t>(std::nearbyint(value));
}
Figure FloorFigure(Figure value) { return std::floor(value); }
Text IntegerText(int16_t value) {
  std::string s = value < 0 ? std::to_string(value) : " " + std::to_string(value);
  return Text(s);
}
Figure AddFigures(Figure total, Figure addend) { return total + addend; }
Figure KilobytesOf(Figure byte_total) {
  return std::floor((byte_total + 500) / 1000);
}
