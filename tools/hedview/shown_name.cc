#include "hedview/shown_name.h"

#include <locale.h>

#include <cwchar>
#include <cwctype>

namespace hedview {
namespace {

// The bytes that have an escape of a letter.
struct LetterEscape {
  char byte;
  char letter;
};
constexpr LetterEscape kLetterEscapes[] = {
    {'\a', 'a'}, {'\b', 'b'}, {'\t', 't'}, {'\n', 'n'},
    {'\v', 'v'}, {'\f', 'f'}, {'\r', 'r'}, {'\x1b', 'e'},
};

void AppendEscape(std::string& out, char byte) {
  out += '\\';
  for (const LetterEscape& escape : kLetterEscapes) {
    if (escape.byte == byte) {
      out += escape.letter;
      return;
    }
  }
  const auto value = static_cast<unsigned char>(byte);
  out += static_cast<char>('0' + (value >> 6));
  out += static_cast<char>('0' + (value >> 3 & 7));
  out += static_cast<char>('0' + (value & 7));
}

// `text` with the bytes of every character that is not printable in the
// thread's locale escaped, and with quote marks and backslashes escaped too
// when `quoting`; `unprintable` tells whether there was such a character.
std::string Escaped(std::string_view text, bool quoting, bool& unprintable) {
  std::string out;
  unprintable = false;
  std::mbstate_t state{};
  for (std::size_t at = 0; at < text.size();) {
    wchar_t character = 0;
    std::size_t length = std::mbrtowc(&character, text.data() + at, text.size() - at, &state);
    bool printable = true;
    if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
      state = std::mbstate_t{};  // a byte that begins no character of the set
      length = 1;
      printable = false;
    } else if (length == 0) {
      length = 1;  // the null byte
      printable = false;
    } else {
      printable = std::iswprint(static_cast<wint_t>(character)) != 0;
    }
    const std::string_view bytes = text.substr(at, length);
    if (!printable) {
      unprintable = true;
      for (char byte : bytes) AppendEscape(out, byte);
    } else if (quoting && (bytes == "'" || bytes == "\\")) {
      out += '\\';
      out += bytes;
    } else {
      out += bytes;
    }
    at += length;
  }
  return out;
}

}  // namespace

std::string ShownName(std::string_view name) {
  bool unprintable = false;
  const std::string escaped = Escaped(name, true, unprintable);
  return unprintable ? "$'" + escaped + "'" : std::string(name);
}

std::string ShownNameUtf8(std::string_view name) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (utf8 == static_cast<locale_t>(0)) return ShownName(name);
  const locale_t before = uselocale(utf8);
  std::string shown = ShownName(name);
  uselocale(before);
  return shown;
}

std::string EscapedText(std::string_view text) {
  bool unprintable = false;
  return Escaped(text, false, unprintable);
}

}  // namespace hedview
