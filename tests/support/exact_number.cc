// Reference number reading and picture formatting with exact arithmetic.
//
// The decimal reader first drops every separator of the examined window and
// then reads the rest as a plain string; the value M x 10^E is formed on
// (64-bit significand, exponent) pairs whose products are rounded with big
// integers. The formatter expands the double exactly into decimal digits and
// applies each formatting step to strings.
#include "support/exact_number.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace testsupport {
namespace {

// Unsigned big integer, 32-bit limbs, least significant first, no zero
// limbs at the top.
struct Big {
  // Zero is the empty list, so a value has exactly one form and Compare can go by the limb count
  // first.
  std::vector<uint32_t> limbs;
};

void Trim(Big& a) {
  while (!a.limbs.empty() && a.limbs.back() == 0) a.limbs.pop_back();
}

Big FromU64(uint64_t v) {
  Big a;
  a.limbs = {static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)};
  Trim(a);
  return a;
}

// Zero has length 0. For 2^32 the limbs are {0, 1}, which gives 32 + 1 = 33.
int BitLength(const Big& a) {
  if (a.limbs.empty()) return 0;
  int bits = 32 * static_cast<int>(a.limbs.size() - 1);
  for (uint32_t top = a.limbs.back(); top != 0; top >>= 1) ++bits;
  return bits;
}

Big Multiply(const Big& a, const Big& b) {
  Big r;
  r.limbs.assign(a.limbs.size() + b.limbs.size(), 0);
  for (std::size_t i = 0; i < a.limbs.size(); ++i) {
    uint64_t carry = 0;
    for (std::size_t j = 0; j < b.limbs.size(); ++j) {
      // The sum cannot overflow: (2^32 - 1)^2 plus two further values of at most 2^32 - 1 is at
      // most 2^64 - 1.
      const uint64_t t = uint64_t{a.limbs[i]} * b.limbs[j] + r.limbs[i + j] + carry;
      r.limbs[i + j] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    r.limbs[i + b.limbs.size()] = static_cast<uint32_t>(carry);
  }
  Trim(r);
  return r;
}

Big ShiftLeft(const Big& a, int bits) {
  Big r;
  const int limbs = bits / 32;
  const int rest = bits % 32;
  r.limbs.assign(a.limbs.size() + static_cast<std::size_t>(limbs) + 1, 0);
  for (std::size_t i = 0; i < a.limbs.size(); ++i) {
    const uint64_t t = uint64_t{a.limbs[i]} << rest;
    r.limbs[i + static_cast<std::size_t>(limbs)] |= static_cast<uint32_t>(t);
    r.limbs[i + static_cast<std::size_t>(limbs) + 1] |= static_cast<uint32_t>(t >> 32);
  }
  Trim(r);
  return r;
}

void HalveInPlace(Big& a) {
  for (std::size_t i = 0; i < a.limbs.size(); ++i) {
    a.limbs[i] >>= 1;
    // The limbs are halved from the low end up, so the next limb still holds the bit that moves
    // down into this one.
    if (i + 1 < a.limbs.size()) a.limbs[i] |= a.limbs[i + 1] << 31;
  }
  Trim(a);
}

int Compare(const Big& a, const Big& b) {
  if (a.limbs.size() != b.limbs.size()) return a.limbs.size() < b.limbs.size() ? -1 : 1;
  for (std::size_t i = a.limbs.size(); i-- > 0;) {
    if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
  }
  return 0;
}

// a -= b, with a >= b.
void SubtractInPlace(Big& a, const Big& b) {
  int64_t borrow = 0;
  for (std::size_t i = 0; i < a.limbs.size(); ++i) {
    // The lowest possible t is 0 - 1 - (2^32 - 1) = -2^32, so adding 2^32 once is enough to bring
    // it into limb range.
    int64_t t = int64_t{a.limbs[i]} - borrow - (i < b.limbs.size() ? int64_t{b.limbs[i]} : 0);
    borrow = t < 0 ? 1 : 0;
    if (t < 0) t += int64_t{1} << 32;
    a.limbs[i] = static_cast<uint32_t>(t);
  }
  Trim(a);
}

// a = a / d, returning the remainder.
uint32_t DivideInPlace(Big& a, uint32_t d) {
  uint64_t rest = 0;
  for (std::size_t i = a.limbs.size(); i-- > 0;) {
    const uint64_t t = (rest << 32) | a.limbs[i];
    // The remainder carried down from the limb above is below d, so this quotient fits 32 bits.
    a.limbs[i] = static_cast<uint32_t>(t / d);
    rest = t % d;
  }
  Trim(a);
  return static_cast<uint32_t>(rest);
}

// base^exponent for base 5 or 10, kept once computed.
const Big& Power(uint32_t base, int exponent) {
  // The returned reference points into a vector that a later call with a larger exponent for the
  // same base may reallocate, so it must be used before Power is called again.
  static std::map<uint32_t, std::vector<Big>> powers;
  std::vector<Big>& known = powers[base];
  if (known.empty()) known.push_back(FromU64(1));
  while (static_cast<int>(known.size()) <= exponent)
    known.push_back(Multiply(known.back(), FromU64(base)));
  return known[static_cast<std::size_t>(exponent)];
}

std::string DecimalText(Big a) {
  if (a.limbs.empty()) return "0";
  std::string text;
  while (!a.limbs.empty()) {
    // Each division yields nine digits, lowest first. The last chunk also adds zeros for places it
    // does not fill, and these are stripped before the text is reversed.
    uint32_t chunk = DivideInPlace(a, 1000000000);
    for (int i = 0; i < 9; ++i, chunk /= 10) text.push_back(static_cast<char>('0' + chunk % 10));
  }
  while (text.size() > 1 && text.back() == '0') text.pop_back();
  return {text.rbegin(), text.rend()};
}

// num / den rounded to a 64-bit significand, to nearest with ties to even.
Wide64 RoundTo64(const Big& num, const Big& den) {
  // Both numbers must be nonzero; with a zero num the loop would never reach a quotient of 2^63.
  // The bit lengths put the first quotient between 2^62 and 2^64, so one retry with a smaller e
  // may follow. For 1/10, e starts at 1 - 4 - 63 = -66, where 2^66/10 is below 2^63, and -67 is
  // the exponent used.
  int e = BitLength(num) - BitLength(den) - 63;  // quotient below 2^64
  for (;;) {
    Big a = e < 0 ? ShiftLeft(num, -e) : num;
    Big b = e > 0 ? ShiftLeft(den, e) : den;
    // Long division of a by b, knowing the quotient is below 2^64.
    uint64_t q = 0;
    Big step = ShiftLeft(b, 63);
    for (int bit = 63; bit >= 0; --bit) {
      if (Compare(step, a) <= 0) {
        SubtractInPlace(a, step);
        q |= uint64_t{1} << bit;
      }
      HalveInPlace(step);
    }
    if (q < (uint64_t{1} << 63)) {
      --e;
      continue;
    }
    // What is left of a is the exact remainder, so comparing its double with b tells below, at and
    // above one half apart.
    const int half = Compare(ShiftLeft(a, 1), b);
    if (half > 0 || (half == 0 && (q & 1) != 0)) {
      // Rounding up 64 one bits gives 2^64, which no longer fits; the same value is 2^63 with the
      // exponent one higher.
      if (q == UINT64_MAX) return {uint64_t{1} << 63, e + 1};
      ++q;
    }
    return {q, e};
  }
}

Wide64 MultiplyWide(Wide64 a, Wide64 b) {
  Wide64 r = RoundTo64(Multiply(FromU64(a.significand), FromU64(b.significand)), FromU64(1));
  r.exponent += a.exponent + b.exponent;
  return r;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

ExactParseResult Fail(int error) { return {true, error, 0.0}; }
ExactParseResult Value(double v) { return {false, 0, v}; }

// Reads sign, digits, point, exponent and one suffix character, and ignores what follows. As
// separators are gone before anything is read, "1 2 . 5" is 12.5. A text without a nonzero digit
// gives 0 unless its suffix is refused.
ExactParseResult ReadDecimalText(std::string_view window) {
  std::string s;
  for (char c : window) {
    if (!IsSeparator(c)) s.push_back(c);
  }
  std::size_t i = 0;
  auto at = [&](std::size_t j) { return j < s.size() ? s[j] : '\0'; };

  bool negative = false;
  if (at(i) == '+' || at(i) == '-') negative = at(i++) == '-';
  std::string digits;
  long point_at = -1;  // digits before the point
  bool ended_behind_point = false;
  for (;;) {
    const char c = at(i);
    if (IsDigit(c)) {
      digits.push_back(c);
    } else if (c == '.' && point_at < 0) {
      point_at = static_cast<long>(digits.size());
    } else if (c == '.' && digits.empty()) {
      // A second point before any digit is consumed and ends the number, with no exponent looked
      // for: in "..%" the suffix is '%', which then fails for want of a whole number. In "1.2.3"
      // the second point stays unread and the value is 1.2.
      ended_behind_point = true;
      ++i;
      break;
    } else {
      break;
    }
    ++i;
  }
  bool exponent_letter = false;
  long x = 0;
  if (!ended_behind_point && (Upper(at(i)) == 'E' || Upper(at(i)) == 'D')) {
    exponent_letter = true;
    ++i;
    bool x_negative = false;
    if (at(i) == '+' || at(i) == '-') x_negative = at(i++) == '-';
    while (IsDigit(at(i))) x = std::min(32767L, x * 10 + (at(i++) - '0'));
    if (x_negative) x = -x;
  }
  const char suffix = at(i);

  double value = 0;
  const std::size_t first = digits.find_first_not_of('0');
  if (first != std::string::npos) {
    // M has 18 digits: later ones are cut off, not rounded, and missing ones become zeros. For
    // "12.5", M is 125000000000000000, p is 2 and e is 2 - 18 = -16. For "0.05" the point precedes
    // two digits dropped as zeros or counted from first, so p is 1 - 2 = -1 and e is -19.
    std::string m_text = digits.substr(first, 18);
    m_text.resize(18, '0');
    const uint64_t m = std::stoull(m_text);
    const long p =
        (point_at < 0 ? static_cast<long>(digits.size()) : point_at) - static_cast<long>(first);
    // The bounds keep the powers small without changing a result: M x 10^314 still overflows, and
    // M x 10^-346 is below 10^-328 and still rounds to zero.
    const long e = std::clamp(x + p - 18, -346L, 314L);
    Wide64 w = RoundTo64(FromU64(m), FromU64(1));
    const long magnitude = e < 0 ? -e : e;
    // The power is applied by octal digits, units first: 346 is 2 + 3 x 8 + 5 x 64, so w is
    // multiplied by 10^-2, 10^-24 and 10^-320. Each product is rounded to 64 bits, so another
    // split or order could change the last bits.
    const long octal[3] = {magnitude % 8, magnitude / 8 % 8, magnitude / 64};
    for (int level = 0; level < 3; ++level) {
      if (octal[level] == 0) continue;
      long power = octal[level];
      for (int k = 0; k < level; ++k) power *= 8;
      w = MultiplyWide(w, ExactPowerOfTen(static_cast<int>(e < 0 ? -power : power)));
    }
    // The test looks at the 64-bit value before it is rounded to a double, and a value equal to
    // the largest double already counts as overflow.
    const bool at_least_max = w.exponent + 63 > 1023 ||
                              (w.exponent + 63 == 1023 && w.significand >= 0xFFFFFFFFFFFFF800ULL);
    if (at_least_max) return Fail(6);
    value = ExactRoundToDouble(w);
    // A negative number that underflows stays plain zero, without a sign.
    if (negative && value != 0) value = -value;
  }
  // A point or an exponent letter rules out an integer suffix even when the value is whole: "5.%"
  // and "5E0%" both fail with 13. "40000%" fails by range, while "40000&" is accepted.
  const bool whole = !digits.empty() && point_at < 0 && !exponent_letter;
  if (suffix == '%' && !(whole && value >= -32768 && value <= 32767)) return Fail(13);
  if (suffix == '&' && !(whole && value >= -2147483648.0 && value <= 2147483647.0)) return Fail(13);
  return Value(value);
}

// Reads what follows '&': hexadecimal after H, octal after O or with no letter, so "&17" is 15.
// Separators are not dropped here, unlike in decimal text, and "&H1 0" is 1.
ExactParseResult ReadRadixText(std::string_view r) {
  int radix = 8;
  if (!r.empty() && Upper(r[0]) == 'H') {
    radix = 16;
    r.remove_prefix(1);
  } else if (!r.empty() && Upper(r[0]) == 'O') {
    r.remove_prefix(1);
  }
  r = r.substr(0, 255);
  std::size_t i = 0;
  bool negative = false;
  if (i < r.size() && (r[i] == '+' || r[i] == '-')) negative = r[i++] == '-';
  const char* const alphabet = "0123456789ABCDEF";
  uint64_t v = 0;
  int count = 0;
  for (; i < r.size(); ++i) {
    // strchr would find the alphabet's own terminator for a zero character, so that one is
    // excluded first.
    const char* hit = r[i] == '\0' ? nullptr : std::strchr(alphabet, Upper(r[i]));
    if (hit == nullptr || hit - alphabet >= radix) break;
    const uint64_t next = v * static_cast<uint64_t>(radix) + static_cast<uint64_t>(hit - alphabet);
    // A digit that would pass 32 bits is left unread and takes the suffix place: "&HFFFFFFFF1"
    // stops after eight digits and gives -1.
    if (next > 0xFFFFFFFFULL) break;
    v = next;
    ++count;
  }
  const char suffix = i < r.size() ? r[i] : '\0';
  const int64_t signed_value = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  const int64_t low32 = ((signed_value % 4294967296LL) + 4294967296LL) % 4294967296LL;
  int64_t result = low32 >= 2147483648LL ? low32 - 4294967296LL : low32;
  // Values below 65536 are read as signed 16-bit numbers unless '&' follows: "&HFFFF" is -1, but
  // "&HFFFF&" is 65535.
  if (low32 < 65536 && suffix != '&') result = low32 >= 32768 ? low32 - 65536 : low32;
  const bool fits32 = signed_value >= -2147483648LL && signed_value <= 2147483647LL;
  if (suffix == '%' && !(count > 0 && fits32 && result >= -32768 && result <= 32767))
    return Fail(13);
  if (suffix == '&' && !(count > 0 && fits32)) return Fail(13);
  return Value(static_cast<double>(result));
}

// Adds 1 to the last digit of a digit string, carrying; may lengthen it.
std::string Increment(std::string digits) {
  std::size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  // All digits were nines, so "999" becomes "1000". An empty string becomes "1", which ExactFormat
  // meets when its mantissa has no places.
  if (i == 0) return "1" + digits;
  ++digits[i - 1];
  return digits;
}

}  // namespace

ExactParseResult ExactParse(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::size_t start = 0;
  while (start < text.size() &&
         (text[start] == ' ' || text[start] == '\t' || text[start] == '\n')) {
    ++start;
  }
  text.remove_prefix(start);
  if (!text.empty() && text[0] == '&') return ReadRadixText(text.substr(1));
  // The window is cut before its separators are dropped, so blanks inside the number use up part
  // of the 255 characters.
  return ReadDecimalText(text.substr(0, 255));
}

Wide64 ExactPowerOfTen(int power) {
  static std::map<int, Wide64> cache;
  auto it = cache.find(power);
  if (it != cache.end()) return it->second;
  const Big& ten = Power(10, power < 0 ? -power : power);
  // A negative power divides 1 by the exact power of ten, so it is rounded once and not derived
  // from a rounded value.
  const Wide64 w = power < 0 ? RoundTo64(FromU64(1), ten) : RoundTo64(ten, FromU64(1));
  cache[power] = w;
  return w;
}

double ExactRoundToDouble(Wide64 value) {
  // Bits below the double's last place: 11 for a normal result, more for a
  // subnormal one whose last place is 2^-1074.
  const int lead = value.exponent + 63;
  // For 2^-1074 the top bit is at -1074, so drop is 11 + 52 = 63 and kept is 1. Beyond 64 the
  // value is less than half the smallest subnormal and becomes zero.
  const int drop = lead >= -1022 ? 11 : 11 + (-1022 - lead);
  if (drop > 64) return 0.0;
  // Shifting a 64-bit value by 64 is undefined, so that case is spelled out; the whole significand
  // is then the rest to be rounded.
  uint64_t kept = drop == 64 ? 0 : value.significand >> drop;
  const uint64_t rest =
      drop == 64 ? value.significand : value.significand & ((uint64_t{1} << drop) - 1);
  const uint64_t half = uint64_t{1} << (drop - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  // kept is at most 2^53 and its last place is no finer than a double's, so ldexp does not round a
  // second time.
  return std::ldexp(static_cast<double>(kept), value.exponent + drop);
}

ExactDecimal ExactDecimalOf(double value) {
  ExactDecimal out{std::signbit(value) && value != 0, "0", 0};
  if (value == 0) return out;
  int binary_exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &binary_exponent);
  const uint64_t m = static_cast<uint64_t>(std::ldexp(fraction, 53));
  const int q = binary_exponent - 53;  // |value| = m x 2^q
  // |value| = n x 10^t exactly.
  std::string all;
  int t = 0;
  if (q >= 0) {
    all = DecimalText(ShiftLeft(FromU64(m), q));
  } else {
    // Since 2^q = 5^-q x 10^q for negative q, the digits stay whole. For 0.5, m is 2^52 and q is
    // -53: the product is 5 x 10^52, 53 digits long, so k is 53 - 53 = 0.
    all = DecimalText(Multiply(FromU64(m), Power(5, -q)));
    t = q;
  }
  int k = static_cast<int>(all.size()) + t;
  std::string head = all.substr(0, 16);
  if (all.size() > 16) {
    const std::string rest = all.substr(16);
    const bool above =
        rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    const bool tie = rest[0] == '5' && !above;
    if (above || (tie && (head.back() - '0') % 2 == 1)) {
      head = Increment(head);
      // Sixteen nines carry into a seventeenth digit; the last zero goes and the point moves one
      // place.
      if (head.size() > 16) {
        head.pop_back();
        ++k;
      }
    }
  }
  head.erase(head.find_last_not_of('0') + 1);
  out.digits = head;
  out.exponent = k;
  return out;
}

std::string ExactFormat(double value, std::string_view picture) {
  const std::size_t start = picture.find('#');
  if (start == std::string_view::npos) return "error 5";
  const std::size_t end = picture.find_first_not_of("#,", start);
  const std::string_view field =
      picture.substr(start, end == std::string_view::npos ? end : end - start);
  // Commas count as positions as well, so "#,###" is five wide; a field of 25 or more is refused.
  if (field.size() >= 25) return "error 5";
  const int positions = static_cast<int>(field.size());
  const bool grouping = field.find(',') != std::string_view::npos;

  const ExactDecimal d = ExactDecimalOf(value);
  // The whole number as a full digit string; empty for a zero result.
  std::string whole;
  if (d.exponent >= 1) {
    std::string padded = d.digits;
    if (static_cast<int>(padded.size()) < d.exponent)
      padded.resize(static_cast<std::size_t>(d.exponent), '0');
    whole = padded.substr(0, static_cast<std::size_t>(d.exponent));
    // Rounding works on the 16-digit decimal view, half away from zero: 2.5 has digits "25" and
    // exponent 1, and becomes "3".
    if (static_cast<int>(padded.size()) > d.exponent &&
        padded[static_cast<std::size_t>(d.exponent)] >= '5') {
      whole = Increment(whole);
    }
  } else if (d.exponent == 0 && d.digits[0] >= '5') {
    whole = "1";
  }
  std::string integer = whole.empty() ? "0" : whole;
  if (grouping) {
    for (long at = static_cast<long>(integer.size()) - 3; at > 0; at -= 3) {
      integer.insert(static_cast<std::size_t>(at), ",");
    }
  }
  // The sign stays when the number rounds to zero, so -0.3 gives "-0".
  const std::string signed_text = (d.negative ? "-" : "") + integer;
  const int width = static_cast<int>(signed_text.size());
  if (width <= positions)
    return std::string(static_cast<std::size_t>(positions - width), ' ') + signed_text;
  // Up to four characters too many, the number is still written in full: 12345 under "##" gives
  // "%12345".
  if (width <= positions + 4) return "%" + signed_text;

  // Beyond that comes the exponent form with one digit fewer than the field has positions. Under
  // "##", 1234567 gives "% 1D+06", while 9876543 rounds up to "10", is cut to "1" and gives "%
  // 1D+07".
  const std::size_t m = static_cast<std::size_t>(positions - 1);
  std::string mantissa = whole.substr(0, m);
  int digits_after = static_cast<int>(whole.size());
  if (whole.size() > m && whole[m] >= '5') {
    mantissa = Increment(mantissa);
    if (mantissa.size() > m) {
      mantissa = mantissa.substr(0, m);
      ++digits_after;
    }
  }
  // Commas can make a number too wide although it has fewer than m digits: 22 digits take 29
  // characters against 24 positions, so one zero is added and e is -1.
  mantissa.resize(m, '0');
  const int e = digits_after - static_cast<int>(m);
  const int magnitude = std::abs(e);
  // The exponent keeps two characters: from 100 on, '%' stands before its last digit, so 123
  // becomes "%3".
  std::string exponent_text = magnitude >= 100
                                  ? "%" + std::to_string(magnitude % 10)
                                  : std::string(1, static_cast<char>('0' + magnitude / 10)) +
                                        static_cast<char>('0' + magnitude % 10);
  return std::string("%") + (d.negative ? '-' : ' ') + mantissa + "D" + (e < 0 ? '-' : '+') +
         exponent_text;
}

}  // namespace testsupport
