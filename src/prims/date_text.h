// The date text of the day: MM-DD-YYYY, the local date read anew at each call.
#ifndef KVL71_PRIMS_DATE_TEXT_H_
#define KVL71_PRIMS_DATE_TEXT_H_

#include "host/clock.h"
#include "prims/text.h"

/// Ten characters: month and day with a leading zero, the four-digit year,
/// joined by hyphens (03-09-1996). Years outside 1980 .. 2099 are written as
/// they are, in their last four digits.
Text DateText(CallSite site = CallSite::current());

/// The ten characters for a given date.
Text DateTextOf(const host::LocalDate& date);

/// Where DateText reads the date; unit tests replace the host clock here.
using DateSource = host::LocalDate (*)();
void SetDateSource(DateSource source) noexcept;

#endif  // KVL71_PRIMS_DATE_TEXT_H_
