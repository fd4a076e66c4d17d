// The host clock: today's local date.
#ifndef KVL71_HOST_CLOCK_H_
#define KVL71_HOST_CLOCK_H_

namespace host {

struct LocalDate {
  int year;   // the full year, for example 1994
  int month;  // 1 .. 12
  int day;    // 1 .. 31
};

/// The current local date, read from the system clock at each call.
LocalDate TodaysDate() noexcept;

}  // namespace host

#endif  // KVL71_HOST_CLOCK_H_
