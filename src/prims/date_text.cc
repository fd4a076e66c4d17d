#include "prims/date_text.h"

#include <string_view>

namespace {

DateSource g_source = &host::TodaysDate;

// The last `count` decimal digits of `value`, which is not negative, with
// leading zeros.
void PutDigits(char* at, int value, int count) noexcept {
  for (int i = count - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char>('0' + value % 10);
}

}  // namespace

Text DateTextOf(const host::LocalDate& date) {
  char text[10] = {0, 0, '-', 0, 0, '-'};
  PutDigits(text, date.month, 2);
  PutDigits(text + 3, date.day, 2);
  PutDigits(text + 6, date.year, 4);
  return Text(std::string_view(text, sizeof text));
}

Text DateText(CallSite site) {
  const ProgramStep step(site);
  return DateTextOf(g_source());
}

void SetDateSource(DateSource source) noexcept {
  // Null restores the host clock, so DateText can call g_source unchecked.
  g_source = source != nullptr ? source : &host::TodaysDate;
}
