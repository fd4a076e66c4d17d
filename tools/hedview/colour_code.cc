/*
 * Finds the colour codes by trying CodeAt at each position of the line, and collects the bytes
 * between two matches as one text run. Nothing is copied, so the pieces hold only as long as the
 * caller's bytes do.
 */
#include "hedview/colour_code.h"

namespace hedview {
namespace {

constexpr std::string_view kCodeMark = "@X";
constexpr std::size_t kCodeLength = 4;

// The value of a hexadecimal digit, or -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The attribute of a colour code at the start of `rest`, or -1.
int CodeAt(std::string_view rest) {
  if (rest.size() < kCodeLength || !rest.starts_with(kCodeMark)) return -1;
  const int high = HexDigit(rest[2]);
  const int low = HexDigit(rest[3]);
  if (high < 0 || low < 0) return -1;
  return high * 16 + low;
}

}  // namespace

std::vector<LinePiece> SplitColourCodes(std::string_view line) {
  std::vector<LinePiece> pieces;
  std::size_t text_start = 0;
  std::size_t at = 0;
  while (at < line.size()) {
    const int attribute = CodeAt(line.substr(at));
    if (attribute < 0) {
      // A failed match moves on by one byte only, so "@@X1F" gives the text "@" and then the code
      // 0x1F.
      ++at;
      continue;
    }
    // Between two adjacent codes text_start equals at, and no empty run is pushed.
    if (at > text_start) {
      pieces.push_back({false, 0, line.substr(text_start, at - text_start)});
    }
    pieces.push_back({true, static_cast<uint8_t>(attribute), line.substr(at, kCodeLength)});
    at += kCodeLength;
    text_start = at;
  }
  if (at > text_start) {
    pieces.push_back({false, 0, line.substr(text_start, at - text_start)});
  }
  return pieces;
}

}  // namespace hedview
