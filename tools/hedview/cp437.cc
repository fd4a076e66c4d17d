#include "hedview/cp437.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace hedview {
namespace {

// One conversion descriptor for the life of the program.
iconv_t Cp437ToUtf8() {
  static const iconv_t descriptor = iconv_open("UTF-8", "CP437");
  if (descriptor == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error("the C library cannot convert from CP437");
  }
  return descriptor;
}

}  // namespace

std::string Utf8FromCp437(std::string_view cp437) {
  const iconv_t descriptor = Cp437ToUtf8();
  std::string in(cp437);
  // A code page 437 character becomes at most three bytes of UTF-8.
  std::string out(in.size() * 3, '\0');
  char* in_at = in.data();
  char* out_at = out.data();
  std::size_t in_left = in.size();
  std::size_t out_left = out.size();
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  if (iconv(descriptor, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) {
    throw std::runtime_error("CP437 text that iconv cannot convert");
  }
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace hedview
