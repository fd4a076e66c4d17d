// The rules by which kvl71 --check tells where the run reads its input
// differently from what a user most likely meant. Each looks at one text as
// the run reads it (a line of KVL.CFG or of a listing, a value taken from
// KVL.CFG) and changes nothing; the rest put what the name rules did to a
// name, and a host path, in the words of the report.
#ifndef KVL71_HEADER_CHECK_RULES_H_
#define KVL71_HEADER_CHECK_RULES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "prims/file_name.h"

/// True when the text is one or more decimal digits and nothing else.
bool IsPlainWholeNumber(std::string_view text) noexcept;

/// True when the code is "@X" and two hexadecimal digits, the form the
/// display program takes as a colour.
bool IsColourCodeForm(std::string_view code) noexcept;

/// True when the text holds a UTF-8 sequence of two to four bytes, which
/// code page 437 shows as two to four other characters.
bool HoldsUtf8(std::string_view text) noexcept;

/// The LF bytes a line holds: line ends without a CR, which do not end it.
std::size_t LineFeedsIn(std::string_view line) noexcept;

/// True when a line begins with a tab or another control character, so that
/// it is an entry line although it looks indented.
bool BeginsWithControl(std::string_view line) noexcept;

/// How the size field of an entry line reads.
enum class SizeFieldReading {
  kNumber,           // a number, as meant
  kCutBySeparator,   // a thousands separator ends the number early (12,345 reads 12)
  kNoNumber,         // no number at all: the entry adds 0 bytes
  kRunsOnPastField,  // digits go on past column 21, which ends the number there
};

/// The reading of the size field (columns 15 to 21) of an entry line.
SizeFieldReading ReadingOfSizeField(std::string_view line) noexcept;

/// The reading of the size field of an entry line that reads as the plain
/// number `plain` (ReadSizeField), as ReadingOfSizeField gives it.
SizeFieldReading ReadingOfPlainSizeField(std::string_view line, uint32_t plain) noexcept;

/// For a size field whose digits run on past column 21: the digits as the
/// line has them and as they read ("123456789 reads as 1234567").
std::string RunOnSize(std::string_view line);

/// Which rule of full names refused a name, and where, as the check says it
/// ("the character \"+\" (0x2B) is not allowed in file names").
std::string BrokenNameRule(const FullNameNotes& notes);

/// The components of `full_name` that the eight-character rule made, each
/// as "DOWNLOADS became DOWNLOAD.S", joined by ", "; empty when none.
std::string EightCharacterNames(const FullNameNotes& notes, std::string_view full_name);

/// A host path as one word of a shell command line: as it is when it holds
/// only letters, digits and / . _ - +, else between single quotes.
std::string ShellWord(std::string_view path);

/// A text of code page 437 as a display shows it, in UTF-8 between double
/// quotes; control characters, which a report cannot show, as \xHH.
std::string ShownText(std::string_view cp437);

#endif  // KVL71_HEADER_CHECK_RULES_H_
