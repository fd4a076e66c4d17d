// File names as hedview's messages and pages show them.
//
// A name whose every character is printable in its character set is shown as
// it is. Any other name is shown in the shell's $'...' form, so that it can
// never send commands to the terminal and can be typed back: the bytes of the
// characters that are not printable (control characters, bytes that form no
// character of the set) as \a \b \t \n \v \f \r \e or \ooo (three octal
// digits), a quote mark as \' and a backslash as \\; the rest as it is. For
// example the name "bad", ESC, "]0;T", BEL, ".HED" is shown as
// $'bad\e]0;T\a.HED'.
#ifndef HEDVIEW_SHOWN_NAME_H_
#define HEDVIEW_SHOWN_NAME_H_

#include <string>
#include <string_view>

namespace hedview {

/// `name` as shown in the character set of the locale (LC_CTYPE).
std::string ShownName(std::string_view name);

/// `name` as shown in UTF-8, whatever the locale: for the web form.
std::string ShownNameUtf8(std::string_view name);

/// `text` with the bytes of every character that is not printable in the
/// locale's character set written as their escapes, and nothing else
/// changed: for a message that quotes a name of its own.
std::string EscapedText(std::string_view text);

}  // namespace hedview

#endif  // HEDVIEW_SHOWN_NAME_H_
