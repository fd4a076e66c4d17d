#include "host/cp437.h"

#include <iconv.h>

namespace host {

bool Utf8FromCp437(std::string_view cp437, std::string* utf8) {
  // One conversion descriptor for the life of the program.
  static const iconv_t descriptor = iconv_open("UTF-8", "CP437");
  if (descriptor == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in(cp437);
  // A code page 437 character becomes at most three bytes of UTF-8.
  utf8->assign(in.size() * 3, '\0');
  char* in_at = in.data();
  char* out_at = utf8->data();
  std::size_t in_left = in.size();
  std::size_t out_left = utf8->size();
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  if (iconv(descriptor, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) {
    return false;
  }
  utf8->resize(utf8->size() - out_left);
  return true;
}

}  // namespace host
