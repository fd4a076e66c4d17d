/*
 * Sorts texts by how the run reads them and puts the outcome into the words of the report. The
 * size field checks build on the scanner's own SizeField and ReadSizeField, so a verdict rests on
 * the same field the scan uses; ReadingOfSizeField passes plain numbers on to
 * ReadingOfPlainSizeField, and RunOnSize asks it again before it words a size. The name functions
 * work from the notes that the name rules left. Text from the input is quoted through ShownText in
 * the rule messages, which keeps control characters out of them. Nothing is kept between calls.
 */
#include "header/check_rules.h"

#include <algorithm>
#include <cstdint>

#include "header/scanner.h"
#include "host/cp437.h"
#include "prims/number.h"

namespace {

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) noexcept {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The two upper-case hexadecimal digits of a byte.
std::string HexDigits(char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // A char may be signed, and a byte from 0x80 up would then give a negative index into the
  // digits.
  const auto byte = static_cast<unsigned char>(c);
  return {kHex[byte >> 4], kHex[byte & 0xF]};
}

// The size field, columns 15 to 21, as offsets into a line.
constexpr std::size_t kSizeFieldStart = 14;
// This is one past the field: column 21 is offset 20, and offset 21 is already column 22.
constexpr std::size_t kSizeFieldEnd = 21;
// A name part grows a dot before this many characters are passed.
constexpr std::size_t kEightCharacters = 8;

// True when a digit in column 21 goes on into column 22.
bool RunsOn(std::string_view line) noexcept {
  return line.size() > kSizeFieldEnd && IsDigit(line[kSizeFieldEnd - 1]) &&
         IsDigit(line[kSizeFieldEnd]);
}

bool IsControl(char c) noexcept {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// The length of the UTF-8 sequence of two to four bytes that starts at
// `at`, 0 when none does.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) noexcept {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  // The second byte has a narrower range after four of the leads. After E0 and F0 it shuts out
  // overlong forms, after ED the surrogates, and after F4 code points above U+10FFFF. Leads C0, C1
  // and F5 upward start no sequence.
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text does not count. The caller must pass an offset
  // inside the text.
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
  // Moving on by one byte is enough, as the first full sequence settles the answer.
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

// A value of 0 is ambiguous, so the field's text decides: with a "0" in it the size really is
// zero, without one there was no number to read.
SizeFieldReading ReadingOfPlainSizeField(std::string_view line, uint32_t plain) noexcept {
  // Blanks alone read as 0 too.
  const bool blank = plain == 0 && SizeField(line).find('0') == std::string_view::npos;
  if (blank) return SizeFieldReading::kNoNumber;
  return RunsOn(line) ? SizeFieldReading::kRunsOnPastField : SizeFieldReading::kNumber;
}

SizeFieldReading ReadingOfSizeField(std::string_view line) noexcept {
  const std::string_view field = SizeField(line);
  uint32_t plain;
  // The plain value is used only when ReadSizeField succeeds; other fields are judged character by
  // character below.
  if (ReadSizeField(field, &plain)) return ReadingOfPlainSizeField(line, plain);
  // A separator at the field's end is followed by the line's next character.
  bool digit = false;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    // With "12," in columns 19 to 21 the comma is at i = 6 and next is 21, so a digit in column 22
    // still makes it a separator. A comma lacking a digit on either side is passed over.
    const std::size_t next = kSizeFieldStart + i + 1;  // in the line
    if (IsDigit(c)) {
      digit = true;
    } else if (c == ',' && i > 0 && IsDigit(field[i - 1]) && next < line.size() &&
               IsDigit(line[next])) {
      return SizeFieldReading::kCutBySeparator;
    }
  }
  // An "&" keeps a field without decimal digits from being told as holding no number.
  if (!digit && field.find('&') == std::string_view::npos) return SizeFieldReading::kNoNumber;
  return digit && RunsOn(line) ? SizeFieldReading::kRunsOnPastField : SizeFieldReading::kNumber;
}

std::string RunOnSize(std::string_view line) {
  const std::string_view field = SizeField(line);
  const std::size_t start = field.find_first_not_of(' ');
  if (ReadingOfSizeField(line) != SizeFieldReading::kRunsOnPastField ||
      start == std::string_view::npos) {
    return {};
  }
  const std::string_view read = field.substr(start);
  // For two blanks and then "123456" from column 17, start is 2 and end moves from 21 to 22. The
  // text taken is 22 - 14 - 2 = 6 digits long, giving "123456 reads as 12345".
  std::size_t end = kSizeFieldEnd;
  while (end < line.size() && IsDigit(line[end])) ++end;
  return std::string(line.substr(kSizeFieldStart + start, end - kSizeFieldStart - start)) +
         " reads as " + std::string(read);
}

std::string BrokenNameRule(const FullNameNotes& notes) {
  const std::string component = ShownText(notes.component);
  switch (notes.refusal) {
    case NameRule::kNone: return {};
    case NameRule::kCharacter:
      return "the character " + ShownText(std::string_view(&notes.character, 1)) + " (0x" +
             HexDigits(notes.character) + ") is not allowed in file names";
    case NameRule::kTooLong: return "the full name is longer than 129 characters";
    case NameRule::kDotDotAtRoot: return "\"..\" goes above the root folder";
    case NameRule::kTwoDotsFirst:
      return "a name begins with \"..\" and goes on (" +
             ShownText(notes.component + notes.character) + ")";
    case NameRule::kSecondDot: {
      // If the component is among the grown ones, its first dot came from the eight-character rule
      // and not from the user, which the message has to explain.
      const bool grown =
          std::find(notes.grown.begin(), notes.grown.end(), notes.component) != notes.grown.end();
      return "a second dot after " + component + ": a name has one dot at most" +
             (grown ? " (the eight-character rule put in the first)" : "");
    }
    case NameRule::kWildcard:
      return "the wildcard " + ShownText(std::string_view(&notes.character, 1)) +
             " in the last name " + component;
  }
  return {};
}

std::string EightCharacterNames(const FullNameNotes& notes, std::string_view full_name) {
  std::string said;
  for (const std::string& grown : notes.grown) {
    // Only a component that is still in the full name (".." can drop one).
    bool kept = false;
    // Walks the components between backslashes and compares them whole, so a grown name that is
    // merely part of a longer component does not match.
    for (std::size_t start = 0; start <= full_name.size() && !kept;) {
      const std::size_t end = std::min(full_name.find('\\', start), full_name.size());
      kept = full_name.substr(start, end - start) == grown;
      start = end + 1;
    }
    if (!kept || said.find(grown) != std::string::npos) continue;
    std::string given = grown;
    // The added dot is at offset 8, so "DOWNLOAD.S" goes back to "DOWNLOADS". A grown name must
    // have at least eight characters, or erase throws.
    given.erase(kEightCharacters, 1);
    if (!said.empty()) said += ", ";
    said += given + " became " + grown;
  }
  return said;
}

std::string ShellWord(std::string_view path) {
  // An empty path is not plain: it comes out as a pair of quotes, since it would otherwise vanish
  // from the command line.
  const bool plain = !path.empty() && std::all_of(path.begin(), path.end(), [](char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           std::string_view("/._-+").find(c) != std::string_view::npos;
  });
  if (plain) return std::string(path);
  std::string word = "'";
  // Nothing can be escaped inside single quotes, so a quote in the path closes the word, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (const char c : path) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

std::string ShownText(std::string_view cp437) {
  std::string shown = "\"";
  auto escape = [&shown](char c) { shown += "\\x" + HexDigits(c); };
  // Runs of characters between control characters are decoded whole.
  std::size_t start = 0;
  // The loop goes one step past the last character so that the final run is written too. "A", a
  // tab and "B" give "A\x09B".
  for (std::size_t at = 0; at <= cp437.size(); ++at) {
    if (at < cp437.size() && !IsControl(cp437[at])) continue;
    const std::string_view run = cp437.substr(start, at - start);
    std::string utf8;
    if (host::Utf8FromCp437(run, &utf8)) {
      shown += utf8;
    } else {
      // When the run cannot be decoded as a whole, its ASCII characters are still shown as they
      // are and only the bytes from 0x80 up become \xHH.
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
