// Figures through pictures: the fitted, "%" and exponent forms of the two
// pictures the header uses, checked against tables and against the exact
// reference formatter.
#include "prims/picture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "support/exact_number.h"
#include "support/in_process.h"

namespace {

using testsupport::EndStatusOf;

// Blanks shown as middle dots, as in the tables below.
std::string Dots(std::string s) {
  for (char& c : s) {
    // Dots in the exponent forms are blanks too: "%.10000D+04" has a blank in the sign place,
    // where "%-10000D+03" has its minus, and no decimal point.
    if (c == '.') c = ' ';
  }
  return s;
}

// Halves go up here, so 2.5 gives 3. A minus outlives rounding to zero: -0.4 gives "-0", while
// -0.0 itself shows as plain 0.
TEST(FormatFigure, BothPicturesOfTheHeader) {
  struct Case {
    double value;
    const char* count;  // under "##,###"
    const char* total;  // under "###,###"
  };
  // A figure too wide for its field gets a leading "%" and is still written out, until the
  // exponent form takes over: in six positions 99999999 is whole, 100000000 is not. That form
  // keeps one place for the sign, so 123456789 becomes 12346 times 10 to the 4th. A three-digit
  // exponent keeps its last digit behind a "%": 1e105 is 10000 times 10 to the 101st, shown as
  // "D+%1".
  const std::vector<Case> cases = {
      {0, ".....0", "......0"},
      {-0.0, ".....0", "......0"},
      {7, ".....7", "......7"},
      {123, "...123", "....123"},
      {1000, ".1,000", "..1,000"},
      {9999, ".9,999", "..9,999"},
      {10000, "10,000", ".10,000"},
      {99999, "99,999", ".99,999"},
      {100000, "%100,000", "100,000"},
      {999999, "%999,999", "999,999"},
      {1000000, "%1,000,000", "%1,000,000"},
      {12345678, "%12,345,678", "%12,345,678"},
      {99999999, "%99,999,999", "%99,999,999"},
      {100000000, "%.10000D+04", "%100,000,000"},
      {123456789, "%.12346D+04", "%123,456,789"},
      {999999999, "%.10000D+05", "%999,999,999"},
      {1000000000, "%.10000D+05", "%.100000D+04"},
      {1e20, "%.10000D+16", "%.100000D+15"},
      {1e105, "%.10000D+%1", "%.100000D+%0"},
      {-5, "....-5", ".....-5"},
      {-1234, "-1,234", ".-1,234"},
      {-10000, "%-10,000", "-10,000"},
      {-100000, "%-100,000", "%-100,000"},
      {-10000000, "%-10000D+03", "%-10,000,000"},
      {-100000000, "%-10000D+04", "%-100000D+03"},
      {2.5, ".....3", "......3"},
      {0.4, ".....0", "......0"},
      // Rounding to a whole number and the carry.
      {999.5, ".1,000", "..1,000"},
      {99999.5, "%100,000", "100,000"},
      {0.5, ".....1", "......1"},
      {0.05, ".....0", "......0"},
      {-0.4, "....-0", ".....-0"},
      {-0.6, "....-1", ".....-1"},
      {999995000, "%.10000D+05", "%999,995,000"},
      {999994999, "%.99999D+04", "%999,994,999"},
      // Digits after the 16th significant one are never shown.
      {12345678901234567890.0, "%.12346D+15", "%.123457D+14"},
      {DBL_MAX, "%.17977D+%4", "%.179769D+%3"},
      {-DBL_MAX, "%-17977D+%4", "%-179769D+%3"},
      {DBL_MIN, ".....0", "......0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFigure(c.value, "##,###").view(), Dots(c.count)) << c.value;
    EXPECT_EQ(FormatFigure(c.value, "###,###").view(), Dots(c.total)) << c.value;
  }
}

TEST(FormatFigure, ReadsTheFieldOfThePicture) {
  // The field starts at the first "#", runs on through "#" and ",", and stops at another
  // character, so "ab##,#c##" yields four positions. A comma counts as a position, which makes
  // "#," two wide.
  const std::vector<std::pair<std::string, PictureField>> cases = {
      {"##,###", {6, true}}, {"###,###", {7, true}},   {"#", {1, false}},
      {"#,", {2, true}},     {"ab##,#c##", {4, true}}, {std::string(24, '#'), {24, false}},
  };
  for (const auto& [picture, want] : cases) {
    const PictureField got = ReadPicture(picture);
    EXPECT_EQ(got.Positions, want.Positions) << picture;
    EXPECT_EQ(got.Grouping, want.Grouping) << picture;
  }
  // Without a "#" there is no field. The limit is 24 positions with commas counted, so one "#" and
  // 24 commas are refused like 25 "#".
  for (const std::string& refused :
       {std::string(), std::string(",,,"), std::string("abc"), std::string(25, '#'),
        std::string("#") + std::string(24, ',')}) {
    EXPECT_EQ(EndStatusOf([&] { FormatFigure(1, refused); }), 5) << refused;
  }
}

TEST(FormatFigure, DecimalFormHasSixteenDigitsAtMost) {
  struct Case {
    double value;
    char sign;
    std::string digits;
    // Power of ten with the point set before the first digit: 1234 is .1234 times 10 to the 4th,
    // 0.05 is .5 times 10 to the -1.
    int exponent;
  };
  // The value is rounded at the 16th digit and trailing zeros are then dropped: 1e16 + 2 has 17
  // digits, loses its final 2 and shrinks to "1". Zero keeps a single "0" and loses its minus.
  const std::vector<Case> cases = {
      {1234, ' ', "1234", 4},
      {100000, ' ', "1", 6},
      {0, ' ', "0", 0},
      {-0.0, ' ', "0", 0},
      {0.5, ' ', "5", 0},
      {0.05, ' ', "5", -1},
      {-7.25, '-', "725", 1},
      {1.0 / 3, ' ', "3333333333333333", 0},
      {2.0 / 3, ' ', "6666666666666666", 0},
      {0x1p53 + 4, ' ', "9007199254740996", 16},
      {1e16 + 2, ' ', "1", 17},
      {4.9406564584124654E-324, ' ', "4940656458412465", -323},
      {DBL_MAX, ' ', "1797693134862316", 309},
  };
  for (const Case& c : cases) {
    const DecimalForm form = MakeDecimalForm(c.value);
    EXPECT_EQ(form.sign, c.sign) << c.value;
    EXPECT_EQ(form.Digits(), c.digits) << c.value;
    EXPECT_EQ(form.exponent, c.exponent) << c.value;
  }
}

// Doubles of every kind: whole and fractional, near the rounding and width
// boundaries, tiny and huge, of both signs.
double MakeFigure(std::mt19937_64& random) {
  auto below = [&](uint64_t n) { return random() % n; };
  double v = 0;
  switch (below(6)) {
    case 0:  // whole numbers of up to 12 digits
      v = static_cast<double>(random() >> (24 + below(40)));
      break;
    case 1: {  // around a power of ten
      const double p = std::pow(10.0, static_cast<double>(below(17)));
      // The cast to int comes before the subtraction because below returns an unsigned number,
      // which would wrap instead of going negative. Offsets run from -3 to 3, or from -1.5 to 1.5
      // in halves.
      v = p + static_cast<double>(static_cast<int>(below(7)) - 3) * (below(2) ? 1 : 0.5);
      break;
    }
    case 2:  // fractions
      v = static_cast<double>(random() >> 11) * std::ldexp(1.0, -static_cast<int>(below(60)));
      break;
    case 3:  // halves of whole numbers
      // At most 34 bits are left, so adding 0.5 is exact and the figure is a true tie for
      // rounding.
      v = static_cast<double>(random() >> (30 + below(34))) + 0.5;
      break;
    case 4:  // any finite bit pattern
      do {
        v = std::bit_cast<double>(random());
      } while (!std::isfinite(v));
      break;
    default:  // decimal-looking values of 16 to 18 digits
      v = static_cast<double>(random() % 1000000000000000000ULL) /
          std::pow(10.0, static_cast<double>(below(20)));
      break;
  }
  return below(3) == 0 ? -v : v;
}

TEST(FormatFigure, AgreesWithTheExactFormatterOnGeneratedFigures) {
  std::mt19937_64 random(1994);
  const std::vector<std::string> pictures = {
      "##,###", "###,###", "#", "####", "#,#", std::string(24, '#'), "#,######################"};
  for (int i = 0; i < 15000; ++i) {
    const double value = MakeFigure(random);
    const testsupport::ExactDecimal exact = testsupport::ExactDecimalOf(value);
    const DecimalForm form = MakeDecimalForm(value);
    // Digits and exponent are compared before the pictures, so a mismatch here points at the
    // conversion and one further down at the layout.
    ASSERT_EQ(form.Digits(), exact.digits) << value;
    ASSERT_EQ(form.exponent, exact.exponent) << value;
    for (const std::string& picture : pictures) {
      ASSERT_EQ(FormatFigure(value, picture).view(), testsupport::ExactFormat(value, picture))
          << std::hexfloat << value << " under " << picture;
    }
  }
}

}  // namespace
