// The characters of code page 437 in the character set of the output,
// through the C library's iconv(3) and its "CP437" set.
//
// Each of the 256 bytes is one character, and stays one character: a header
// is a grid, and its box must not lose its shape.
// - The control characters (0x00-0x1F and 0x7F) are the replacement
//   character U+FFFD, so that a header never sends commands to a terminal.
// - In UTF-8 every character is its Unicode form (0xDA is U+250C).
// - In any other set a character that the set lacks is transliterated
//   (iconv's "//TRANSLIT", which follows the LC_CTYPE locale: 0xDA becomes
//   "+", 0xC4 "-"); one that has no transliteration, or only one of more than
//   one character (0xAB, one half, as " 1/2"), is "?".
#ifndef HEDVIEW_CP437_H_
#define HEDVIEW_CP437_H_

#include <array>
#include <string>

namespace hedview {

/// The 256 characters of code page 437, indexed by byte, each as the bytes
/// of one character of a character set.
using CharacterTable = std::array<std::string, 256>;

/// The characters in `codeset`, a name that iconv knows (such as
/// nl_langinfo(CODESET) gives: "UTF-8", "ANSI_X3.4-1968", "ISO-8859-1").
/// Throws std::runtime_error when iconv cannot convert to it.
CharacterTable Cp437Characters(const std::string& codeset);

/// The characters in UTF-8.
const CharacterTable& Cp437Utf8();

}  // namespace hedview

#endif  // HEDVIEW_CP437_H_
