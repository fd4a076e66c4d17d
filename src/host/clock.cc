/*
 * Turns the system time into a local calendar date.
 */
#include "host/clock.h"

#include <ctime>

namespace host {

LocalDate TodaysDate() noexcept {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // std::tm counts years from 1900 and months from 0.
  return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace host
