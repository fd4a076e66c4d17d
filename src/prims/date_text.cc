/*
 * Formats a local date as fixed-width text, taking today's date through a replaceable function
 * pointer.
 */
#include "prims/date_text.h"

#include <cstdio>

namespace {
DateSource g_source = &host::TodaysDate;
}  // namespace

Text DateTextOf(const host::LocalDate& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month % 100, date.day % 100,
                date.year % 10000);
  return Text(text);
}

Text DateText(CallSite site) {
  const ProgramStep step(site);
  return DateTextOf(g_source());
}

void SetDateSource(DateSource source) noexcept {
  // Null restores the host clock, so DateText can call g_source unchecked.
  g_source = source != nullptr ? source : &host::TodaysDate;
}
