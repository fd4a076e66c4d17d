/*
 * Classifies single texts byte by byte, keeping no state between calls, and renders code page 437
 * text for a report. The size field check first lets SizeField and ReadSizeField read the field,
 * and looks at the characters itself only when that reading fails. Digits and control characters
 * are tested by fixed byte ranges, so the locale plays no part.
 */
#include "header/check_rules.h"

#include <cstdint>

#include "header/scanner.h"
#include "host/cp437.h"
#include "prims/number.h"

namespace {

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) noexcept {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsControl(char c) noexcept {
  // A char may be signed; without the cast, bytes from 0x80 up would compare as negative and count
  // as control characters.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// The length of the UTF-8 sequence of two to four bytes that starts at
// `at`, 0 when none does.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) noexcept {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The narrowed ranges of the second byte rule out overlong forms (E0, F0), surrogates (ED) and
    // values above 10FFFF (F4).
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text does not count; this test also keeps the loop below
  // from reading past the end.
  if (text.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + i]);
    if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

}  // namespace

bool IsPlainWholeNumber(std::string_view text) noexcept {
  if (text.empty()) return false;
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

bool IsColourCodeForm(std::string_view code) noexcept {
  return code.size() == 4 && code[0] == '@' && code[1] == 'X' && IsHexDigit(code[2]) &&
         IsHexDigit(code[3]);
}

bool HoldsUtf8(std::string_view text) noexcept {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (Utf8SequenceAt(text, at) != 0) return true;
  }
  return false;
}

std::size_t LineFeedsIn(std::string_view line) noexcept {
  std::size_t count = 0;
  for (std::size_t at = line.find('\n'); at != std::string_view::npos;
       at = line.find('\n', at + 1)) {
    ++count;
  }
  return count;
}

bool BeginsWithControl(std::string_view line) noexcept {
  return !line.empty() && IsControl(line.front());
}

SizeFieldReading ReadingOfSizeField(std::string_view line) noexcept {
  const std::string_view field = SizeField(line);
  uint32_t plain;
  if (ReadSizeField(field, &plain)) {
    // Blanks alone read as 0 too.
    const bool blank = plain == 0 && field.find('0') == std::string_view::npos;
    return blank ? SizeFieldReading::kNoNumber : SizeFieldReading::kNumber;
  }
  // The field is a view into the line: a separator at its end is followed
  // by the line's next character.
  const std::size_t offset = field.empty() ? line.size() : static_cast<std::size_t>(field.data() - line.data());
  bool digit = false;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (IsDigit(c)) {
      digit = true;
    } else if (c == ',' && i > 0 && IsDigit(field[i - 1]) && offset + i + 1 < line.size() &&
               IsDigit(line[offset + i + 1])) {
      // In 12,345 the comma has 2 before it and 3 after it. The digit after it may lie just past
      // the field, which is why the line is consulted.
      return SizeFieldReading::kCutBySeparator;
    }
  }
  // An ampersand keeps a field without decimal digits, such as &HFF, from being reported as no
  // number.
  if (!digit && field.find('&') == std::string_view::npos) return SizeFieldReading::kNoNumber;
  return SizeFieldReading::kNumber;
}

std::string ShownText(std::string_view cp437) {
  std::string shown = "\"";
  auto escape = [&shown](char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(c);
    shown += "\\x";
    shown += kHex[byte >> 4];
    shown += kHex[byte & 0xF];
  };
  // Runs of characters between control characters are decoded whole.
  std::size_t start = 0;
  // Going one step past the last character flushes the final run; an empty text gives just the two
  // quotes.
  for (std::size_t at = 0; at <= cp437.size(); ++at) {
    if (at < cp437.size() && !IsControl(cp437[at])) continue;
    const std::string_view run = cp437.substr(start, at - start);
    std::string utf8;
    if (host::Utf8FromCp437(run, &utf8)) {
      shown += utf8;
    } else {
      // When the run cannot be decoded as a whole, its ASCII characters still show as they are and
      // only bytes from 0x80 up are escaped.
      for (char c : run) {
        if (static_cast<unsigned char>(c) < 0x80) {
          shown += c;
        } else {
          escape(c);
        }
      }
    }
    if (at < cp437.size()) escape(cp437[at]);
    start = at + 1;
  }
  shown += '"';
  return shown;
}
