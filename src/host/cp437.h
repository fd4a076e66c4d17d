// Code page 437 text as UTF-8, through the C library's iconv(3) and its
// "CP437" character set, which maps every one of the 256 bytes (0x00-0x1F and
// 0x7F as the control characters of the same value).
#ifndef KVL71_HOST_CP437_H_
#define KVL71_HOST_CP437_H_

#include <string>
#include <string_view>

namespace host {

/// `cp437` decoded to UTF-8; false when the C library has no "CP437"
/// conversion.
bool Utf8FromCp437(std::string_view cp437, std::string* utf8);

}  // namespace host

#endif  // KVL71_HOST_CP437_H_
