// The characters of code page 437 in the character set of the output,
// through the C library's iconv(3) and its "CP437" set.
//
// Each of the 256 bytes is one character, and stays one character: a header
// is a grid, and its box must not lose its shape.
// - The control characters 0x00-0x1F are the replacement character U+FFFD,
//   so that a header never sends commands to a terminal; 0x7F is the PC's
//   house glyph U+2302, as the PC shows it.
// - In UTF-8 every character is its Unicode form (0xDA is U+250C).
// - In any other set a character is its own form in that set where the set
//   has it, and otherwise its ASCII stand-in (kAsciiStandIns): a line
//   character one of "-", "|", "+" and "=", a block or shade "#", an accented
//   letter its base letter, any other the nearest readable character.
#ifndef HEDVIEW_CP437_H_
#define HEDVIEW_CP437_H_

#include <array>
#include <string>
#include <string_view>

namespace hedview {

/// The 256 characters of code page 437, indexed by byte, each as the bytes
/// of one character of a character set.
using CharacterTable = std::array<std::string, 256>;

/// The characters in `codeset`, a name that iconv knows (such as
/// nl_langinfo(CODESET) gives: "UTF-8", "ANSI_X3.4-1968", "ISO-8859-1").
/// Throws std::runtime_error when iconv cannot convert to it.
CharacterTable Cp437Characters(const std::string& codeset);

/// The ASCII stand-in of the character of every byte, sixteen bytes a row:
/// what a character set that lacks the character shows in its place.
inline constexpr std::string_view kAsciiStandIns =
    "????????????????"   // 0x00 the control characters, shown as U+FFFD
    "????????????????"   // 0x10
    " !\"#$%&'()*+,-./"  // 0x20 ASCII
    "0123456789:;<=>?"   // 0x30
    "@ABCDEFGHIJKLMNO"   // 0x40
    "PQRSTUVWXYZ[\\]^_"  // 0x50
    "`abcdefghijklmno"   // 0x60
    "pqrstuvwxyz{|}~^"   // 0x70, 0x7F the house
    "CueaaaaceeeiiiAA"   // 0x80 Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    "EaAooouuyOUcLYPf"   // 0x90 É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "aiounNao?--//!<>"   // 0xA0 á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
    "###|++++++|+++++"   // 0xB0 ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    "++++-++++++++=++"   // 0xC0 └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    "+++++++++++#####"   // 0xD0 ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    "aBGpSsutFOOd8fen"   // 0xE0 α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    "=+><||/~o..vn2# ";  // 0xF0 ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ no-break space
static_assert(kAsciiStandIns.size() == 256);

/// The characters in UTF-8.
const CharacterTable& Cp437Utf8();

}  // namespace hedview

#endif  // HEDVIEW_CP437_H_
