/*
 * Builds 256-entry tables that give each code page 437 byte as one character of the output's
 * character set. The UTF-8 table is made once and is also the source for other sets: each entry is
 * converted from UTF-8, then converted back to check it, and a failed entry falls back to ASCII.
 */
#include "hedview/cp437.h"

#include <iconv.h>

#include <stdexcept>
#include <string_view>

#include "host/cp437.h"

namespace hedview {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr std::string_view kHouse = "\xE2\x8C\x82";        // U+2302 in UTF-8

// An iconv descriptor that is closed at the end of its scope.
class Conversion {
 public:
  Conversion(const std::string& to, const std::string& from)
      : descriptor_(iconv_open(to.c_str(), from.c_str())) {
    // Throwing here leaves the object unconstructed, so the destructor never passes the failed
    // descriptor to iconv_close.
    if (descriptor_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error("the C library cannot convert from " + from + " to " + to);
    }
  }
  ~Conversion() { iconv_close(descriptor_); }
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;

  /// `in` converted, or nothing when iconv fails on it.
  std::string Convert(std::string_view in) const {
    std::string source(in);
    std::string out(16 * source.size() + 16, '\0');
    char* in_at = source.data();
    char* out_at = out.data();
    std::size_t in_left = source.size();
    std::size_t out_left = out.size();
    // Back to the initial shift state, since one descriptor serves many calls and an earlier one
    // may have stopped midway.
    iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    // The second call, without input, writes whatever bytes a stateful set needs to end in its
    // initial state.
    if (iconv(descriptor_, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1) ||
        iconv(descriptor_, nullptr, nullptr, &out_at, &out_left) == static_cast<std::size_t>(-1)) {
      return "";
    }
    out.resize(out.size() - out_left);
    return out;
  }

 private:
  iconv_t descriptor_;
};

std::size_t CodePoints(std::string_view utf8) {
  std::size_t count = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: C3 9F counts as 1.
  for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

CharacterTable Utf8Table() {
  CharacterTable table;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte < 0x20) {
      table[byte] = kReplacement;
    } else if (byte == 0x7F) {
      table[byte] = kHouse;
    } else if (!host::Utf8FromCp437(std::string(1, static_cast<char>(byte)), &table[byte])) {
      throw std::runtime_error("the C library cannot convert from CP437 to UTF-8");
    }
  }
  return table;
}

bool IsUtf8(std::string_view codeset) {
  return codeset == "UTF-8" || codeset == "utf-8" || codeset == "UTF8" || codeset == "utf8";
}

}  // namespace

const CharacterTable& Cp437Utf8() {
  static const CharacterTable table = Utf8Table();
  return table;
}

CharacterTable Cp437Characters(const std::string& codeset) {
  if (IsUtf8(codeset)) return Cp437Utf8();
  const Conversion encode(codeset, "UTF-8");
  const Conversion decode("UTF-8", codeset);  // to count the characters of a result
  CharacterTable table;
  for (int byte = 0; byte < 256; ++byte) {
    const std::string encoded = encode.Convert(Cp437Utf8()[byte]);
    // In ISO-8859-1, 0xE1 becomes the single byte DF and is kept; 0xDA, a box corner, has no form
    // there and becomes "+".
    if (!encoded.empty() && CodePoints(decode.Convert(encoded)) == 1) {
      table[byte] = encoded;
      continue;
    }
    const std::string stand_in(1, kAsciiStandIns[byte]);
    const std::string stand_in_encoded = encode.Convert(stand_in);
    table[byte] = stand_in_encoded.empty() ? stand_in : stand_in_encoded;
  }
  return table;
}

}  // namespace hedview
