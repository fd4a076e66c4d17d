// Number text to figures, figures to 16-bit integers and texts, and the
// figure arithmetic of the listing totals. The grammar and the value rules
// are summarised in number.h.
#include "prims/number.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "prims/run.h"

namespace {

// Powers of ten rounded to a 64-bit mantissa (to nearest, ties to even),
// written as significand x 2^exponent so that each is exact. Index d holds
// 10^(d x weight); index 0 is unused. The largest decimal exponent is 346
// (octal 532), so the weight-64 tables end at 10^320.
constexpr WideFigure kUp1[8] = {
    1.0L,
    0xA000000000000000p-60L,
    0xC800000000000000p-57L,
    0xFA00000000000000p-54L,
    0x9C40000000000000p-50L,
    0xC350000000000000p-47L,
    0xF424000000000000p-44L,
    0x9896800000000000p-40L,
};
constexpr WideFigure kUp8[8] = {
    1.0L,
    0xBEBC200000000000p-37L,
    0x8E1BC9BF04000000p-10L,
    0xD3C21BCECCEDA100p+16L,
    0x9DC5ADA82B70B59Ep+43L,
    0xEB194F8E1AE525FDp+69L,
    0xAF298D050E4395D7p+96L,
    0x82818F1281ED44A0p+123L,
};
constexpr WideFigure kUp64[6] = {
    1.0L,
    0xC2781F49FFCFA6D5p+149L,
    0x93BA47C980E98CE0p+362L,
    0xE070F78D3927556Bp+574L,
    0xAA7EEBFB9DF9DE8Ep+787L,
    0x81842F29F2CCE376p+1000L,
};
constexpr WideFigure kDown1[8] = {
    1.0L,
    0xCCCCCCCCCCCCCCCDp-67L,
    0xA3D70A3D70A3D70Ap-70L,
    0x83126E978D4FDF3Bp-73L,
    0xD1B71758E219652Cp-77L,
    0xA7C5AC471B478423p-80L,
    0x8637BD05AF6C69B6p-83L,
    0xD6BF94D5E57A42BCp-87L,
};
constexpr WideFigure kDown8[8] = {
    1.0L,
    0xABCC77118461CEFDp-90L,
    0xE69594BEC44DE15Bp-117L,
    0x9ABE14CD44753B53p-143L,
    0xCFB11EAD453994BAp-170L,
    0x8B61313BBABCE2C6p-196L,
    0xBB127C53B17EC159p-223L,
    0xFB158592BE068D2Fp-250L,
};
constexpr WideFigure kDown64[6] = {
    1.0L,
    0xA87FEA27A539E9A5p-276L,
    0xDDD0467C64BCE4A1p-489L,
    0x91FF83775423CC06p-701L,
    0xC0314325637A193Ap-914L,
    0xFD00B897478238D1p-1127L,
};

constexpr int kLowestExponent = -346;
constexpr int kHighestExponent = 314;
constexpr int kSignificantDigits = 18;
constexpr int kExponentHold = 32767;
constexpr std::size_t kWindow = 255;
// Stands for the end of the text; a code 0 ends a text, so it never clashes.
constexpr char kEnd = '\0';

constexpr uint64_t kTenTo[kSignificantDigits] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
};

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The value of `c` as a digit of `radix` (8 or 16), or -1.
int RadixDigit(char c, int radix) {
  int d = -1;
  const char u = UpperCase(c);
  if (IsDecimalDigit(u)) d = u - '0';
  if (u >= 'A' && u <= 'F') d = u - 'A' + 10;
  return d < radix ? d : -1;
}

// The end of the examined part of a number that begins at `at`.
const char* WindowEnd(const char* at, const char* end) {
  return end - at > static_cast<std::ptrdiff_t>(kWindow) ? at + kWindow : end;
}

// m x 10^e with 64-bit-mantissa steps: one multiplication per non-zero
// octal digit of |e|, lowest digit first.
WideFigure ScaleByPowerOfTen(uint64_t m, int e) {
  const WideFigure* const up[3] = {kUp1, kUp8, kUp64};
  const WideFigure* const down[3] = {kDown1, kDown8, kDown64};
  const WideFigure* const* table = e < 0 ? down : up;
  WideFigure wide = static_cast<WideFigure>(m);
  unsigned magnitude = static_cast<unsigned>(e < 0 ? -e : e);
  for (int level = 0; magnitude != 0; ++level, magnitude >>= 3) {
    const unsigned d = magnitude & 7;
    if (d != 0) wide *= table[level][d];
  }
  return wide;
}

// What the type suffix rules need to know of the number read.
struct NumberRead {
  char suffix;           // the suffix candidate, kEnd for the end of the text
  bool whole;            // at least one digit; decimal: no point or exponent
  double signed_digits;  // the digits' value with the sign, before any
                         // two's-complement reading
  Figure value;
};

void JudgeSuffix(const NumberRead& read) {
  const bool fits32 = read.signed_digits >= -2147483648.0 && read.signed_digits <= 2147483647.0;
  const bool fits16 = read.value >= -32768.0 && read.value <= 32767.0;
  if (read.suffix == '%' && !(read.whole && fits32 && fits16)) {
    RaiseFatalError(ErrorCode::TypeMismatch);
  }
  if (read.suffix == '&' && !(read.whole && fits32)) {
    RaiseFatalError(ErrorCode::TypeMismatch);
  }
}

// The decimal form from `at`; separators are skipped everywhere.
NumberRead ReadDecimal(const char* at, const char* end) {
  auto next = [&]() {
    while (at < end && IsSeparator(*at)) ++at;
    return at < end ? *at : kEnd;
  };
  char c = next();
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    ++at;
    c = next();
  }

  uint64_t m = 0;  // the first 18 significant digits
  int kept = 0;    // how many of them there are
  int place = 0;   // P: digits from the first significant one to the point
  bool any_digit = false;
  bool point = false;
  bool exponent_letter = false;
  bool ended = false;  // the number ended behind a second point
  int written_exponent = 0;
  for (;; c = next()) {
    if (IsDecimalDigit(c)) {
      any_digit = true;
      if (kept > 0 || c != '0') {
        if (kept < kSignificantDigits) {
          m = m * 10 + static_cast<uint64_t>(c - '0');
          ++kept;
        }
        if (!point) ++place;
      } else if (point) {
        --place;  // a zero between the point and the first significant digit
      }
    } else if (c == '.' && !point) {
      point = true;
    } else if (c == '.' && !any_digit) {
      ++at;  // a second point with no digit before it is passed over
      c = next();
      ended = true;
      break;
    } else {
      break;
    }
    ++at;
  }
  if (!ended && (UpperCase(c) == 'E' || UpperCase(c) == 'D')) {
    exponent_letter = true;
    ++at;
    c = next();
    bool exponent_negative = false;
    if (c == '+' || c == '-') {
      exponent_negative = c == '-';
      ++at;
      c = next();
    }
    for (; IsDecimalDigit(c); ++at, c = next()) {
      written_exponent = std::min(written_exponent * 10 + (c - '0'), kExponentHold);
    }
    if (exponent_negative) written_exponent = -written_exponent;
  }

  Figure value = 0;
  if (kept > 0) {
    m *= kTenTo[kSignificantDigits - kept];
    const int e = std::clamp(written_exponent + place - kSignificantDigits, kLowestExponent,
                             kHighestExponent);
    const WideFigure magnitude = ScaleByPowerOfTen(m, e);
    if (magnitude >= static_cast<WideFigure>(DBL_MAX)) RaiseFatalError(ErrorCode::Overflow);
    value = StoreFigure(magnitude);
    if (negative && value != 0) value = -value;
  }
  return {c, any_digit && !point && !exponent_letter, value, value};
}

// The radix form from `at`, just after the "&".
NumberRead ReadRadix(const char* at, const char* end) {
  int radix = 8;
  const char selector = at < end ? UpperCase(*at) : kEnd;
  if (selector == 'H' || selector == 'O') {
    radix = selector == 'H' ? 16 : 8;
    ++at;
  }
  end = WindowEnd(at, end);

  bool negative = false;
  if (at < end && (*at == '+' || *at == '-')) {
    negative = *at == '-';
    ++at;
  }
  uint32_t digits = 0;
  bool any_digit = false;
  for (; at < end; ++at) {
    const int d = RadixDigit(*at, radix);
    const uint64_t grown =
        uint64_t{digits} * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
    if (d < 0 || grown > UINT32_MAX) break;  // a digit beyond 32 bits ends it
    digits = static_cast<uint32_t>(grown);
    any_digit = true;
  }
  const char suffix = at < end ? *at : kEnd;

  const uint32_t bits = negative ? 0U - digits : digits;
  Figure value = static_cast<int32_t>(bits);
  if ((bits >> 16) == 0 && suffix != '&') value = static_cast<int16_t>(bits);
  const double magnitude = static_cast<double>(digits);
  return {suffix, any_digit, negative ? -magnitude : magnitude, value};
}

// A text of blanks and at most 15 digits, such as a listing's size field,
// spells an integer below 2^53: the general reading gives exactly that
// figure, so it is taken at once. False for any other text.
bool ReadPlainDigits(std::string_view text, Figure* value) {
  constexpr std::size_t kPlainDigits = 15;
  if (text.size() > kPlainDigits) {
    // Longer texts are rare: the digits are counted as they come.
    if (text.size() > kWindow) return false;
    uint64_t n = 0;
    std::size_t digits = 0;
    for (const char c : text) {
      if (IsDecimalDigit(c)) {
        if (++digits > kPlainDigits) return false;
        n = n * 10 + static_cast<uint64_t>(c - '0');
      } else if (c != ' ') {
        return false;
      }
    }
    *value = static_cast<Figure>(n);
    return true;
  }
  // No more than 15 characters hold no more than 15 digits. Blanks and
  // digits come in any order, so each is taken without a branch.
  uint64_t n = 0;
  bool plain = true;
  for (const char c : text) {
    const unsigned d = static_cast<unsigned char>(c) - unsigned{'0'};
    const bool digit = d < 10;
    plain &= digit | (c == ' ');
    n = digit ? n * 10 + d : n;
  }
  *value = static_cast<Figure>(n);
  return plain;
}

// Every text but a size field of blanks and digits: kept out of line, so
// that the size field's reading stays small enough to be inlined.
[[gnu::noinline]] Figure ParseOtherNumber(std::string_view text) {
  Figure plain;
  if (ReadPlainDigits(text, &plain)) return plain;
  const char* at = text.data();
  const char* end = at + std::min(text.size(), text.find('\0'));
  while (at < end && (*at == ' ' || *at == '\t' || *at == '\n')) ++at;
  const NumberRead read =
      at < end && *at == '&' ? ReadRadix(at + 1, end) : ReadDecimal(at, WindowEnd(at, end));
  JudgeSuffix(read);
  return read.value;
}

}  // namespace

Figure ParseNumber(std::string_view text, CallSite site) {
  uint32_t field;
  if (ReadSizeField(text, &field)) return field;
  const ProgramStep step(site);
  return ParseOtherNumber(text);
}

int16_t RoundToInteger16(Figure value, CallSite site) {
  Figure whole = std::floor(value);
  const Figure fraction = value - whole;  // exact
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
  if (!(whole >= -32768.0 && whole <= 32767.0)) RaiseFatalError(ErrorCode::Overflow, site);
  return static_cast<int16_t>(whole);
}

Figure FloorFigure(Figure value) { return std::floor(value); }

Text IntegerText(int16_t value, CallSite site) {
  const ProgramStep step(site);
  char buffer[8];
  char* at = buffer;
  if (value >= 0) *at++ = ' ';
  at = std::to_chars(at, buffer + sizeof buffer, value).ptr;
  return Text(std::string_view(buffer, static_cast<std::size_t>(at - buffer)));
}

Figure StoreFigure(WideFigure wide) {
  const Figure stored = static_cast<Figure>(wide);
  if (std::isinf(stored)) RaiseFatalError(ErrorCode::Overflow);
  return stored;
}

Figure AddFiguresWide(Figure total, Figure addend, CallSite site) {
  const ProgramStep step(site);
  return StoreFigure(static_cast<WideFigure>(total) + addend);
}

Figure KilobytesOf(Figure byte_total, CallSite site) {
  const ProgramStep step(site);
  const WideFigure kilobytes = (static_cast<WideFigure>(byte_total) + 500) / 1000;
  return StoreFigure(std::floor(kilobytes));
}

WideFigure PowerOfTenEntry(int power) {
  const int magnitude = power < 0 ? -power : power;
  const bool up = power > 0;
  for (int level = 0, weight = 1; level < 3; ++level, weight *= 8) {
    const int d = magnitude / weight;
    const int limit = level < 2 ? 7 : 5;
    if (magnitude % weight == 0 && d >= 1 && d <= limit) {
      const WideFigure* const tables[2][3] = {{kDown1, kDown8, kDown64}, {kUp1, kUp8, kUp64}};
      return tables[up][level][d];
    }
  }
  return 0;
}
