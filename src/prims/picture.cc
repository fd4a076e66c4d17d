// Figures written through a picture; the forms are summarised in picture.h.
#include "prims/picture.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "prims/run.h"

namespace {

constexpr int kMostPositions = 24;

// A whole number of `length` digits: `count` leading digits, then zeros.
struct WholeDigits {
  std::array<char, 16> digits;
  int count;
  int length;
};

// Keeps the first `keep` digits and adds 1 when the first dropped one is 5
// or more, carrying leftwards; a carry out of the first digit leaves 1 and
// one more digit.
void RoundAt(WholeDigits& whole, int keep) {
  if (whole.count <= keep) return;
  const bool up = whole.digits[keep] >= '5';
  whole.count = keep;
  if (!up) return;
  while (whole.count > 0 && whole.digits[whole.count - 1] == '9') --whole.count;
  if (whole.count == 0) {
    whole.digits[0] = '1';
    whole.count = 1;
    ++whole.length;
  } else {
    ++whole.digits[whole.count - 1];
  }
}

// Appends characters to a buffer that holds every form of a 24-position
// field.
struct Output {
  char bytes[32];
  int size = 0;
  void Put(char c) { bytes[size++] = c; }
  void Put(char c, int times) {
    for (int i = 0; i < times; ++i) Put(c);
  }
};

}  // namespace

PictureField ReadPicture(std::string_view picture) {
  const std::size_t start = picture.find('#');
  if (start == std::string_view::npos) RaiseFatalError(ErrorCode::IllegalFunctionCall);
  std::size_t end = start;
  bool grouping = false;
  while (end < picture.size() && (picture[end] == '#' || picture[end] == ',')) {
    grouping = grouping || picture[end] == ',';
    ++end;
  }
  if (end - start > kMostPositions) RaiseFatalError(ErrorCode::IllegalFunctionCall);
  return {static_cast<uint8_t>(end - start), grouping};
}

DecimalForm MakeDecimalForm(Figure value) {
  DecimalForm form{};
  form.sign = value < 0 ? '-' : ' ';  // a minus zero has a blank
  if (value == 0) {
    form.digits[0] = '0';
    form.digit_count = 1;
    return form;
  }
  // "d.ddddddddddddddde+dd": the exact value, rounded correctly.
  char text[32];
  const char* const end =
      std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific, 15)
          .ptr;
  form.digits[0] = text[0];
  for (int i = 1; i < 16; ++i) form.digits[i] = text[i + 1];
  form.digit_count = 16;
  while (form.digit_count > 1 && form.digits[form.digit_count - 1] == '0') --form.digit_count;
  // The exponent's sign is "+" or "-"; the number reader takes only a "-".
  const char* const exponent = text[18] == '+' ? text + 19 : text + 18;
  std::from_chars(exponent, end, form.exponent);
  form.exponent += 1;
  return form;
}

Text FormatFigure(Figure value, std::string_view picture, CallSite site) {
  const ProgramStep step(site);
  const PictureField field = ReadPicture(picture);
  const DecimalForm form = MakeDecimalForm(value);
  const bool negative = form.sign == '-';

  // The whole number: rounded at the point, none of its digits when the
  // magnitude is below 0.1.
  WholeDigits whole{form.digits, form.digit_count, form.exponent};
  if (form.exponent < 0) whole = {{}, 0, 0};
  RoundAt(whole, whole.length);

  const int integer_digits = whole.length == 0 ? 1 : whole.length;
  const int commas = field.Grouping ? (integer_digits - 1) / 3 : 0;
  const int width = integer_digits + commas + (negative ? 1 : 0);
  const int positions = field.Positions;

  Output out;
  if (width <= positions + 4) {
    if (width <= positions) {
      out.Put(' ', positions - width);
    } else {
      out.Put('%');
    }
    if (negative) out.Put('-');
    for (int i = 0; i < integer_digits; ++i) {
      if (i > 0 && field.Grouping && (integer_digits - i) % 3 == 0) out.Put(',');
      out.Put(i < whole.count ? whole.digits[i] : '0');
    }
  } else {
    const int mantissa_digits = positions - 1;  // one position is the sign's
    RoundAt(whole, mantissa_digits);
    const int e = whole.length - mantissa_digits;
    const int e_magnitude = std::abs(e);
    out.Put('%');
    out.Put(form.sign);
    for (int i = 0; i < mantissa_digits; ++i) out.Put(i < whole.count ? whole.digits[i] : '0');
    out.Put('D');
    out.Put(e < 0 ? '-' : '+');
    out.Put(e_magnitude >= 100 ? '%' : static_cast<char>('0' + e_magnitude / 10));
    out.Put(static_cast<char>('0' + e_magnitude % 10));
  }
  return Text(std::string_view(out.bytes, static_cast<std::size_t>(out.size)));
}
