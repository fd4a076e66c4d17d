// Number text to figures, the 16-bit conversions, and figure arithmetic with
// 64-bit-mantissa intermediates, checked against tables of cases and against
// the exact reference reader.
#include "prims/number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/exact_number.h"
#include "support/in_process.h"

namespace {

using testsupport::EndStatusOf;
using testsupport::ExactParse;
using testsupport::ExactParseResult;

// Runs calls that may fail through EndStatusOf, which gives -1 when the call returns and otherwise
// the error that ended it. Parse puts an outcome of ParseNumber into an ExactParseResult, and
// ExpectSameOutcome compares it with one written in a table or computed by ExactParse. TextMaker
// supplies texts for the largest of these comparisons. The random tests use fixed seeds, so a
// build meets the same cases on each run. A failed ASSERT leaves only the function it stands in,
// so the long random loops ask HasFatalFailure to stop at the first bad text.
constexpr int kOverflow = 6;
constexpr int kTypeMismatch = 13;

// ParseNumber's outcome in the reference's terms.
ExactParseResult Parse(const std::string& text) {
  // The value is set through the captured reference, so it means something only when the status is
  // -1; on an error the result carries 0.0 instead.
  Figure value = 0;
  const int status = EndStatusOf([&] { value = ParseNumber(text); });
  if (status != -1) return {true, status, 0.0};
  return {false, 0, value};
}

// Makes blanks and control characters visible in failure messages: a space becomes a middle dot,
// written as its two UTF-8 bytes. The cast to unsigned char keeps bytes from 0x80 up out of the
// control branch where char is signed, since they would otherwise compare as negative.
std::string Describe(const std::string& text) {
  std::string shown;
  for (char c : text) {
    if (c == ' ') {
      shown += "\xC2\xB7";
    } else if (static_cast<unsigned char>(c) < 32) {
      shown += "\\x" + std::to_string(static_cast<unsigned char>(c));
    } else {
      shown += c;
    }
  }
  return "\"" + shown + "\"";
}

// Failure is compared first, because the error counts only for a failed outcome and the value only
// for a good one. Values are compared as bits, since 0.0 == -0.0 would hide a wrong sign: "-0",
// "-.0" and "-1e-400" must all give positive zero.
void ExpectSameOutcome(const std::string& text, const ExactParseResult& want) {
  const ExactParseResult got = Parse(text);
  ASSERT_EQ(got.failed, want.failed)
      << Describe(text) << " gave " << got.value << " / error " << got.error;
  if (want.failed) {
    ASSERT_EQ(got.error, want.error) << Describe(text);
  } else {
    ASSERT_EQ(std::bit_cast<uint64_t>(got.value), std::bit_cast<uint64_t>(want.value))
        << Describe(text) << " gave " << got.value << ", want " << want.value;
  }
}

ExactParseResult Ok(double v) { return {false, 0, v}; }
ExactParseResult Fails(int error) { return {true, error, 0.0}; }

TEST(ParseNumber, ExamplesOfTheGrammar) {
  struct Case {
    std::string text;
    ExactParseResult want;
  };
  // Blanks inside a number are skipped, so "12 345" is 12345, while a comma ends it, so "1,234" is
  // 1. D marks an exponent as E does, but without exponent digits the letter is dropped: "1D2" is
  // 100 and "3 dirs" is 3. A radix number that fits 16 bits is read as signed, so "&HFFFF" is -1,
  // unless the "&" suffix asks for the wider reading, 65535.
  const std::vector<Case> cases = {
      {"42", Ok(42)},
      {"  42  ", Ok(42)},
      {"-7", Ok(-7)},
      {"- 5", Ok(-5)},
      {"12 345", Ok(12345)},
      {"1,234", Ok(1)},
      {"12abc", Ok(12)},
      {"5 listings", Ok(5)},
      {"3 dirs", Ok(3)},
      {"2 e5 files", Ok(200000)},
      {"1.5E3", Ok(1500)},
      {"4.2e+3", Ok(4200)},
      {"15E-1", Ok(1.5)},
      {"1D2", Ok(100)},
      {"1E", Ok(1)},
      {"E5", Ok(0)},
      {".5", Ok(0.5)},
      {"5.", Ok(5)},
      {"1.2.3", Ok(1.2)},
      {"-0", Ok(0)},
      {"000123", Ok(123)},
      {"abc", Ok(0)},
      {"", Ok(0)},
      {"$5", Ok(0)},
      {"1e308", Ok(1e308)},
      {"1.8e308", Fails(kOverflow)},
      {"1e-400", Ok(0)},
      {"12%", Ok(12)},
      {"70000%", Fails(kTypeMismatch)},
      {"-32768%", Ok(-32768)},
      {"1.5%", Fails(kTypeMismatch)},
      {"%", Fails(kTypeMismatch)},
      {"1.5#", Ok(1.5)},
      {"3000000000&", Fails(kTypeMismatch)},
      {"&H1F", Ok(31)},
      {"&h1f", Ok(31)},
      {"&O17", Ok(15)},
      {"&17", Ok(15)},
      {"&18", Ok(1)},
      {"&HFFFF", Ok(-1)},
      {"&H10000", Ok(65536)},
      {"&HFFFF&", Ok(65535)},
      {"&H-10", Ok(-16)},
      {"&H", Ok(0)},
      {"&", Ok(0)},
      {"&H 10", Ok(0)},
  };
  for (const Case& c : cases) ExpectSameOutcome(c.text, c.want);
}

TEST(ParseNumber, SizeFieldsAndEdges) {
  struct Case {
    std::string text;
    ExactParseResult want;
  };
  // Digits that would pass 32 bits end the number: "&H123456789" keeps 0x12345678, which is
  // 305419896, and with "%" added the result is the same because the suffix is never reached. The
  // octal 40000000000 loses its last zero likewise and gives 536870912. The text with a zero byte
  // needs its explicit length 5, or the string would end after "12".
  const std::vector<Case> cases = {
      // Size fields of seven characters.
      {" 12 345", Ok(12345)},
      {"12,345", Ok(12)},
      {"    %  ", Fails(kTypeMismatch)},
      {" 100%  ", Ok(100)},
      {"50000% ", Fails(kTypeMismatch)},
      {" 1E400 ", Fails(kOverflow)},
      {" 1E-400", Ok(0)},
      {"  -1500", Ok(-1500)},
      {"&H1F  ", Ok(31)},
      {"&HFFFF ", Ok(-1)},
      {"&H    ", Ok(0)},
      {"       ", Ok(0)},
      // More than 18 significant digits count as zeros.
      {"1234567890123456789", Ok(1234567890123456780.0)},
      // Separators: leading carriage return is read by the decimal form.
      {"\t\n 7", Ok(7)},
      {"\r5", Ok(5)},
      {"1\r2\t3\n4", Ok(1234)},
      {"1 . 5 e - 1", Ok(0.15)},
      {std::string("12\0"
                   "34",
                   5),
       Ok(12)},
      {"- - 5", Ok(0)},
      // Points.
      {"..5", Ok(0)},
      {"..%", Fails(kTypeMismatch)},
      {". .E%", Ok(0)},
      {"1..5", Ok(1)},
      {"0.05", Ok(0.05)},
      {"-.0", Ok(0)},
      {"-1e-400", Ok(0)},
      // Exponents: the magnitude holds at 32767, E is clamped.
      {"1E99999999", Fails(kOverflow)},
      {"0E99999999", Ok(0)},
      {"1E-99999999", Ok(0)},
      {"1E-0000000000000000000000000005", Ok(1e-5)},
      {"1E+-5", Ok(1)},
      {"1.7976931348623158E308", Fails(kOverflow)},
      {"1.7976931348623157E308", Ok(DBL_MAX)},
      {"1.7976931348623156E308", Ok(std::nextafter(DBL_MAX, 0.0))},
      {"4.9406564584124654E-324", Ok(4.9406564584124654E-324)},
      {"2.2250738585072011E-308", Ok(2.2250738585072011E-308)},
      {"2.4703282292062328E-324", Ok(4.9406564584124654E-324)},
      {"2.4703282292062327E-324", Ok(0)},
      // Suffixes.
      {"32767%", Ok(32767)},
      {"32768%", Fails(kTypeMismatch)},
      {"-32769%", Fails(kTypeMismatch)},
      {"1E2%", Fails(kTypeMismatch)},
      {"5 %", Ok(5)},
      {".%", Fails(kTypeMismatch)},
      {"2147483647&", Ok(2147483647)},
      {"-2147483648&", Ok(-2147483648.0)},
      {"2147483648&", Fails(kTypeMismatch)},
      {"1.5&", Fails(kTypeMismatch)},
      {"1E3&", Fails(kTypeMismatch)},
      {"&", Ok(0)},
      {"2!", Ok(2)},
      {"7#%", Ok(7)},
      // Radix forms.
      {"&HFFFFFFFF", Ok(-1)},
      {"&H80000000", Ok(-2147483648.0)},
      {"&H8000", Ok(-32768)},
      {"&HFFFF%", Ok(-1)},
      {"&HFFFFFFFF%", Fails(kTypeMismatch)},
      {"&HFFFFFFFF&", Fails(kTypeMismatch)},
      {"&H-80000000&", Ok(-2147483648.0)},
      {"&H80000000&", Fails(kTypeMismatch)},
      {"&H-FFFF%", Fails(kTypeMismatch)},
      {"&H10&", Ok(16)},
      {"&-5", Ok(-5)},
      {"&o-7", Ok(-7)},
      {"&%", Fails(kTypeMismatch)},
      {"&&", Fails(kTypeMismatch)},
      {"&HG", Ok(0)},
      {"&H1.5", Ok(1)},
      // Digits beyond 32 bits end the number at that digit.
      {"&H123456789", Ok(305419896)},
      {"&H123456789%", Ok(305419896)},
      {"&O40000000000", Ok(536870912)},
      {"&H00000000000FFFFFFFF&", Fails(kTypeMismatch)},
  };
  for (const Case& c : cases) ExpectSameOutcome(c.text, c.want);
}

TEST(ParseNumber, ExaminesAtMost255CharactersOfTheNumber) {
  // Of the 401 characters the first 255 count: a 1 and 254 zeros, so 1e254. In the next text
  // leading blanks are free, and the "%" is character 256 and goes unseen; with one zero fewer it
  // is character 255 and makes the number a type mismatch.
  ExpectSameOutcome("1" + std::string(400, '0'), Ok(1e254));
  ExpectSameOutcome("   1" + std::string(254, '0') + "%", Ok(1e254));
  ExpectSameOutcome("1" + std::string(253, '0') + "%", Fails(kTypeMismatch));
  // Inner separators count toward the 255.
  ExpectSameOutcome("1" + std::string(254, ' ') + "2", Ok(1));
  // A leading carriage return is counted, unlike leading blanks: with 253 blanks it takes 254
  // places, the 1 is the last character read and the 2 is left out.
  ExpectSameOutcome("\r" + std::string(253, ' ') + "12", Ok(1));
  // The radix prefix is outside the count: 254 zeros and the 1 fill the 255 places after "&H", and
  // the 2 is dropped. The same holds after a bare "&", where the 7 takes the last place.
  ExpectSameOutcome("&H" + std::string(254, '0') + "12", Ok(1));
  ExpectSameOutcome("&H" + std::string(255, '0') + "%", Ok(0));
  ExpectSameOutcome("&" + std::string(254, '0') + "7%", Ok(7));
}

TEST(ParseNumber, WholeNumbersBelow2To53AreExact) {
  std::mt19937_64 random(53);
  for (int i = 0; i < 3000; ++i) {
    // The shift is 11 to 60 bits, so numbers have at most 53 bits, which a double holds exactly,
    // and small ones turn up as well as large ones.
    const uint64_t n = random() >> (11 + random() % 50);
    const std::string digits = std::to_string(n);
    const int shift = static_cast<int>(random() % digits.size());
    // The exponent undoes the moved point: 12345 with a shift of 2 becomes "123.45E2". The shift
    // is less than the number of digits, so at least one digit stays before the point. The last
    // form in the loop below, "0.00012345E8", does the same with leading zeros.
    const std::string pointed = digits.substr(0, digits.size() - shift) + "." +
                                digits.substr(digits.size() - shift) + "E" + std::to_string(shift);
    for (const std::string& text : {digits, digits + "00E-2", pointed,
                                    "0.000" + digits + "E" + std::to_string(digits.size() + 3)}) {
      ExpectSameOutcome(text, Ok(static_cast<double>(n)));
    }
  }
}

TEST(ParseNumber, BlanksAndDigitsAgreeWithTheExactReader) {
  // Size fields and their like, up to 19 characters: below and past the 15
  // digits that every reading gives exactly, with blanks anywhere.
  std::mt19937_64 random(15);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    // Lengths run from 0 to 19, so the empty text is included, and about one character in four is
    // a blank.
    for (int n = static_cast<int>(random() % 20); n > 0; --n) {
      text += random() % 4 == 0 ? ' ' : static_cast<char>('0' + random() % 10);
    }
    ExpectSameOutcome(text, ExactParse(text));
    if (HasFatalFailure()) return;
  }
}

TEST(ParseNumber, SevenCharacterFieldsAgreeWithTheExactReader) {
  // The width of a size field, read as one word: blanks and digits in every
  // order, and the bytes next to them in value ("/", ":", 0x10, 0x20 | 0x80,
  // 0x30 | 0x80, ...), which a lane-wise test could take for either.
  const std::string alphabet("  0123456789/:!\x10\x1f\xa0\xb0\xb9\xba\t.-E", 25);
  std::mt19937_64 random(7);
  for (int i = 0; i < 30000; ++i) {
    std::string text;
    // The first 0 to 7 places lean to blanks and the rest to digits, as in a number set to the
    // right of its field. One place in eight breaks the pattern with a character from the
    // alphabet.
    const int blanks = static_cast<int>(random() % 8);
    for (int k = 0; k < 7; ++k) {
      const bool plain = random() % 8 != 0;
      if (k < blanks && plain) {
        text += ' ';
      } else if (plain) {
        text += static_cast<char>('0' + random() % 10);
      } else {
        text += alphabet[random() % alphabet.size()];
      }
    }
    ExpectSameOutcome(text, ExactParse(text));
    if (HasFatalFailure()) return;
  }
  // Fields that random draws would seldom or never give whole: all blanks, all nines, all zeros,
  // and a single digit at either end.
  for (const std::string text :
       {"       ", "9999999", "0000000", "      1", "1      ", " 1 2 3 "}) {
    ExpectSameOutcome(text, ExactParse(text));
  }
}

TEST(ParseNumber, PowerTablesAreTheCorrectlyRoundedPowers) {
  std::vector<int> powers;
  // The powers are 1 to 7, 8 to 56 in eights and 64 to 320 in sixty-fours, with both signs. One
  // from each group at most makes any exponent up to 383: 308 is 256 + 48 + 4.
  for (int d = 1; d <= 7; ++d) powers.insert(powers.end(), {d, -d, 8 * d, -8 * d});
  for (int d = 1; d <= 5; ++d) powers.insert(powers.end(), {64 * d, -64 * d});
  for (int p : powers) {
    // The reference gives a 64-bit significand and a power of two. The wide type holds all 64
    // bits, so scaling by ldexp adds no rounding and the entry must match exactly.
    const testsupport::Wide64 want = testsupport::ExactPowerOfTen(p);
    const WideFigure expected =
        std::ldexp(static_cast<WideFigure>(want.significand), want.exponent);
    EXPECT_EQ(PowerOfTenEntry(p), expected) << "10^" << p;
  }
  // An exponent without an entry gives 0, not a power: 0 itself, 9, which falls between the
  // groups, and 384, one step of 64 past the last.
  EXPECT_EQ(PowerOfTenEntry(0), 0);
  EXPECT_EQ(PowerOfTenEntry(9), 0);
  EXPECT_EQ(PowerOfTenEntry(384), 0);
}

// Generated number texts: structured decimal and radix forms with scattered
// separators and suffixes, texts near the overflow threshold and in the
// subnormal range, long texts, and junk.
class TextMaker {
 public:
  explicit TextMaker(uint64_t seed) : random_(seed) {}

  // Three draws in eight give ordinary decimal texts, and each special kind gets one in eight. The
  // counts checked at the end of the generated test depend on these shares.
  std::string Next() {
    switch (Below(8)) {
      case 0: return Junk();
      case 1: return Radix();
      case 2: return NearOverflow();
      case 3: return Subnormal();
      case 4: return Long();
      default: return Decimal();
    }
  }

 private:
  // Gives 0 to n - 1, so n must be at least 1; with 0 the remainder would divide by zero.
  int Below(int n) { return static_cast<int>(random_() % static_cast<uint64_t>(n)); }
  char Pick(std::string_view from) {
    return from[static_cast<std::size_t>(Below(static_cast<int>(from.size())))];
  }
  // Gives 0 to `most` digits. The empty result matters: it is how texts with a missing whole part,
  // fraction or exponent come about.
  std::string Digits(int most) {
    std::string s;
    for (int n = Below(most + 1); n > 0; --n) s += Pick("0123456789");
    return s;
  }
  // Sometimes a separator; in some texts many.
  std::string Gap() { return Below(6) == 0 ? std::string(1, Pick(" \t\n\r ")) : ""; }
  // Two texts in three pass unchanged; in the others each character may get a separator before it,
  // so separators also fall inside exponents and after signs.
  std::string Sprinkle(const std::string& s) {
    if (Below(3) != 0) return s;
    std::string out;
    for (char c : s) out += Gap() + c;
    return out;
  }
  std::string Sign() { return Below(3) == 0 ? std::string(1, Pick("+-")) : ""; }
  // Four in ten have no suffix. "%" and "&" stand twice in the choice because they bring the range
  // checks, and the digits that sometimes follow show whether reading stops at the suffix.
  std::string Suffix() {
    const int k = Below(10);
    if (k < 4) return "";
    return Gap() + std::string(1, Pick("%&#!%&.x,E")) + (Below(2) ? Digits(2) : "");
  }
  std::string Lead() {
    return Below(2) ? std::string(static_cast<std::size_t>(Below(4)), Pick(" \t\n")) : "";
  }
  std::string Exponent(int low, int high) {
    return std::string(1, Pick("EeDd")) + Gap() + (Below(4) ? "" : "+") +
           std::to_string(low + Below(high - low + 1));
  }

  // A second point, added one time in six, must end the number, as in "1.2.3". One exponent in six
  // may have up to eight digits, far past the 32767 at which its magnitude holds.
  std::string Decimal() {
    std::string s = Lead() + Sign() + Digits(12);
    if (Below(2)) s += "." + Digits(10);
    if (Below(6) == 0) s += "." + Digits(2);
    if (Below(2)) {
      s += std::string(1, Pick("EeDd")) + Sign() + Digits(Below(6) == 0 ? 8 : 3);
    }
    return Sprinkle(s) + Suffix();
  }
  std::string NearOverflow() {
    // Mantissas around 1.7976931348623157 and exponents about 308.
    std::string m = Below(2) ? "17976931348623157" : "1797693134862315";
    m += Digits(4);
    if (Below(3) == 0) m = Pick("123456789") + Digits(18) + "0000";
    // The exponent makes up for the place of the point, then moves by -1, 0 or 1: with three
    // digits before the point, "179.76...E306" is about 1.8e308, and its neighbours are ten times
    // smaller or larger. A mantissa has at least five digits, so cutting it after at most four
    // stays in range.
    const int point = 1 + Below(4);
    const int e = 308 - (point - 1) + Below(3) - 1;
    return Sign() + m.substr(0, static_cast<std::size_t>(point)) + "." +
           m.substr(static_cast<std::size_t>(point)) + "E" + std::to_string(e) + Suffix();
  }
  std::string Subnormal() {
    // Around 2^-1074 .. 2^-1022, and the range that rounds to zero.
    std::string m = std::string(1, Pick("123456789")) + Digits(19);
    // One in four starts with the digits of half the smallest subnormal, about 2.47e-324, or of
    // the smallest itself, about 4.94e-324. With E-324 these fall next to the edge between zero
    // and the first nonzero value.
    if (Below(4) == 0)
      m = Below(2) ? "24703282292062327" + Digits(3) : "49406564584124654" + Digits(3);
    return Sign() + m.substr(0, 1) + "." + m.substr(1) + "E-" + std::to_string(300 + Below(48)) +
           Suffix();
  }
  // The 240 to 279 drawn characters put texts on both sides of the 255-character limit. Points are
  // among them, so a second point often ends the number sooner.
  std::string Long() {
    std::string s = Digits(3);
    const int n = 240 + Below(40);
    for (int i = 0; i < n; ++i) s += Below(8) ? Pick("0123456789") : Pick(" .\t");
    if (Below(2)) s = "0." + s;
    return Lead() + s + Suffix();
  }
  // Kinds 0 and 1 are hexadecimal, 2 is octal with its letter, and 3 and 4 are octal with a bare
  // "&". The octal digits include an 8, which must end the number, as in "&18". Up to 9
  // hexadecimal or 12 octal digits go past 32 bits.
  std::string Radix() {
    std::string s = "&";
    const int kind = Below(5);
    if (kind < 2) s += Pick("Hh");
    if (kind == 2) s += Pick("Oo");
    s += Sign() + Gap();
    const std::string_view alphabet = kind < 2 ? "0123456789ABCDEFabcdef" : "012345678";
    for (int n = Below(kind < 2 ? 10 : 13); n > 0; --n) s += Pick(alphabet);
    // Zeros put before the "&" turn the text into a decimal one: in "0&H1F" the number is 0 and
    // the "&" stands where a suffix would.
    if (Below(5) == 0) s = std::string(static_cast<std::size_t>(Below(3)), '0') + s;
    return Lead() + s + Suffix();
  }
  std::string Junk() {
    std::string s;
    for (int n = Below(14); n > 0; --n) s += Pick("0123456789..+-eEdD &hHoO%#!,xAF\t\r\n");
    return s;
  }

  // All helpers draw from this one sequence, so a change to the draws of one changes the texts
  // that follow, and with them the counts the generated test checks.
  std::mt19937_64 random_;
};

TEST(ParseNumber, AgreesWithTheExactReaderOnGeneratedTexts) {
  TextMaker maker(71);
  int overflows = 0, mismatches = 0, subnormals = 0, fractions = 0;
  for (int i = 0; i < 50000; ++i) {
    const std::string text = maker.Next();
    const ExactParseResult want = ExactParse(text);
    ExpectSameOutcome(text, want);
    if (HasFatalFailure()) return;
    overflows += want.failed && want.error == kOverflow;
    mismatches += want.failed && want.error == kTypeMismatch;
    subnormals += !want.failed && std::fpclassify(want.value) == FP_SUBNORMAL;
    // Nonzero subnormals count here too, since their floor is 0 or -1.
    fractions += !want.failed && want.value != std::floor(want.value);
  }
  // The generator reaches every region it is meant to.
  EXPECT_GT(overflows, 500);
  // These floors keep the comparison meaningful: a change to TextMaker that stopped reaching a
  // region would otherwise still pass.
  EXPECT_GT(mismatches, 1000);
  EXPECT_GT(subnormals, 1000);
  EXPECT_GT(fractions, 5000);
}

TEST(RoundToInteger16, TiesGoToEvenAndTheRangeIs16Bits) {
  struct Case {
    double value;
    int want;  // kOverflow marks a failure
  };
  // The range applies after rounding. 32767.4 rounds down into it, and -32768.5 is a tie that goes
  // to the even -32768.
  const std::vector<Case> cases = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {0.5, 0},
      {-0.5, 0},
      {1.5, 2},
      {0.4, 0},
      {2.5000000000000004, 3},
      {-1.4999999999999998, -1},
      {32767.4, 32767},
      {-32768.5, -32768},
      {32766.5, 32766},
      {-32767.5, -32768},
      {0, 0},
  };
  for (const Case& c : cases) {
    int16_t got = 0;
    EXPECT_EQ(EndStatusOf([&] { got = RoundToInteger16(c.value); }), -1) << c.value;
    EXPECT_EQ(got, c.want) << c.value;
  }
  // 32767.5 is a tie whose even neighbour is 32768, one past the range, so it fails although
  // 32767.4 passes.
  for (double outside : {32767.5, -32768.6, 32768.0, 200000.0, -1e300, DBL_MAX}) {
    EXPECT_EQ(EndStatusOf([&] { RoundToInteger16(outside); }), kOverflow) << outside;
  }
}

TEST(FloorFigure, RoundsTowardMinusInfinityExactly) {
  // 4503599627370495.5 lies just below 2^52, the last stretch where a double can hold a half.
  // Larger values are whole already and must come back unchanged, even 1e300, which no 64-bit
  // integer could carry. The smallest negative value still goes down to -1.
  const std::vector<std::pair<double, double>> cases = {
      {2.7, 2},
      {3, 3},
      {-0.001, -1},
      {-2.5, -3},
      {-0.5, -1},
      {0.999, 0},
      {4503599627370495.5, 4503599627370495.0},
      {-4503599627370495.5, -4503599627370496.0},
      {0x1p53 + 2, 0x1p53 + 2},
      {1e300, 1e300},
      {4.9406564584124654E-324, 0},
      {-4.9406564584124654E-324, -1},
  };
  for (const auto& [value, want] : cases) EXPECT_EQ(FloorFigure(value), want) << value;
}

TEST(IntegerText, SignPositionThenDigits) {
  EXPECT_EQ(IntegerText(7).view(), " 7");
  EXPECT_EQ(IntegerText(42).view(), " 42");
  EXPECT_EQ(IntegerText(0).view(), " 0");
  EXPECT_EQ(IntegerText(-3).view(), "-3");
  EXPECT_EQ(IntegerText(32767).view(), " 32767");
  EXPECT_EQ(IntegerText(-32768).view(), "-32768");
  // The counter is an int because an int16_t could never exceed 32767 and end the loop.
  // std::to_string writes the minus itself, so only the other numbers get a blank in front.
  for (int v = -32768; v <= 32767; ++v) {
    const std::string want = (v < 0 ? "" : " ") + std::to_string(v);
    ASSERT_EQ(IntegerText(static_cast<int16_t>(v)).view(), want);
  }
}

TEST(FigureArithmetic, AdditionKeepsA64BitIntermediate) {
  // 1 + (2^-53 + 2^-105): rounded to 64 bits it is 1 + 2^-53 exactly, a tie
  // that goes to 1; a plain double addition would give 1 + 2^-52.
  const double addend = std::ldexp(1.0, -53) + std::ldexp(1.0, -105);
  EXPECT_EQ(AddFigures(1.0, addend), 1.0);
  EXPECT_EQ(AddFigures(1e15, 1), 1e15 + 1);
  EXPECT_EQ(AddFigures(-1500, 1500), 0.0);
  EXPECT_EQ(AddFigures(5e-324, 5e-324), 1e-323);
  EXPECT_EQ(AddFigures(DBL_MAX, 1), DBL_MAX);
  // 2^969 is a quarter of the last place of DBL_MAX, so the sum rounds back to DBL_MAX and does
  // not overflow.
  EXPECT_EQ(AddFigures(DBL_MAX, std::ldexp(1.0, 969)), DBL_MAX);
}

TEST(FigureArithmetic, SumsBeyondTheDoubleRangeOverflow) {
  const double half_step = std::ldexp(1.0, 970);  // half the last place of DBL_MAX
  // The last bit of DBL_MAX is odd, so a sum exactly half a place above it is a tie that goes up
  // to 2^1024, out of range.
  const std::vector<std::pair<double, double>> cases = {
      {DBL_MAX, DBL_MAX},
      {-DBL_MAX, -DBL_MAX},
      {DBL_MAX, half_step},
      // Just below half a place: the 64-bit intermediate rounds it up to
      // the half, which the store rounds beyond the range.
      {DBL_MAX, half_step - std::ldexp(1.0, 917)},
  };
  for (const auto& [total, addend] : cases) {
    EXPECT_EQ(EndStatusOf([&] { AddFigures(total, addend); }), kOverflow)
        << total << " + " << addend;
  }
}

TEST(FigureArithmetic, KilobytesRoundAtFiveHundredBytes) {
  // The result is bytes plus 500, divided by 1000 and floored. -500 gives 0, but -501 gives -0.001
  // and so -1; -1501 gives -1.001 and so -2.
  const std::vector<std::pair<double, double>> cases = {
      {0, 0},        {499, 0},       {500, 1},    {-500, 0},   {-501, -1},
      {999499, 999}, {999500, 1000}, {-1500, -1}, {-1501, -2},
  };
  for (const auto& [bytes, want] : cases) EXPECT_EQ(KilobytesOf(bytes), want) << bytes;
}

TEST(FigureArithmetic, KilobytesOfLargeTotalsFollowTheWideIntermediate) {
  // Below 2^63 the 64-bit intermediate holds total + 500 exactly and the
  // floored quotient is the exact one; plain doubles round total + 500.
  std::mt19937_64 random(1000);
  int differs_from_doubles = 0;
  for (int i = 0; i < 20000; ++i) {
    const uint64_t total = (random() >> (1 + random() % 9)) & ~uint64_t{0xFF};
    const double figure = static_cast<double>(total);
    // Read back from the double, because up to 55 significant bits can remain after the low eight
    // are cleared and the conversion may round them to 53. The expected value must start from the
    // figure actually passed.
    const uint64_t exact_total = static_cast<uint64_t>(figure);
    const double want = static_cast<double>((exact_total + 500) / 1000);
    ASSERT_EQ(KilobytesOf(figure), want) << exact_total;
    differs_from_doubles += std::floor((figure + 500) / 1000) != want;
  }
  // At least one total must come out differently in plain doubles, or the test could not tell the
  // wide intermediate from them.
  EXPECT_GT(differs_from_doubles, 0);
}

TEST(FigureArithmetic, StoringRoundsOnceIntoTheSubnormalRange) {
  // 2^-1075 x (1 + 2^-63): just above half the smallest subnormal. Rounded
  // to 53 bits first it would become the exact half and then 0.
  const WideFigure above_half =
      std::ldexp(static_cast<WideFigure>(0x8000000000000001ULL), -1075 - 63);
  EXPECT_EQ(StoreFigure(above_half), 4.9406564584124654E-324);
  std::mt19937_64 random(1074);
  for (int i = 0; i < 20000; ++i) {
    // Setting the top bit gives a full 64-bit significand. The exponents, -1140 to -1001, spread
    // the values from about 2^-1077, which rounds to zero, through the subnormals into the normal
    // range.
    const testsupport::Wide64 w{random() | (uint64_t{1} << 63),
                                -1140 + static_cast<int>(random() % 140)};
    const WideFigure wide = std::ldexp(static_cast<WideFigure>(w.significand), w.exponent);
    ASSERT_EQ(std::bit_cast<uint64_t>(StoreFigure(wide)),
              std::bit_cast<uint64_t>(testsupport::ExactRoundToDouble(w)))
        << w.significand << " x 2^" << w.exponent;
  }
  // The literal must be wide: as a double, 2^1024 would already be infinity before StoreFigure saw
  // it.
  EXPECT_EQ(EndStatusOf([] { StoreFigure(std::ldexp(1.0L, 1024)); }), kOverflow);
}

}  // namespace
