// The date text, with the host clock replaced through its seam.
#include "prims/date_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives DateText with chosen dates: FixedDate hands out g_date, which a test changes between
// calls, and passing null to SetDateSource ends the replacement. The source outlives a test, so
// each test sets it back before it returns.
host::LocalDate g_date;
host::LocalDate FixedDate() { return g_date; }

TEST(DateText, MonthDayAndFourDigitYear) {
  struct Case {
    host::LocalDate date;
    const char* text;
  };
  // The year shows its last four digits, padded with zeros: 10191 leaves 191, shown as "0191".
  const std::vector<Case> cases = {
      {{1996, 3, 9}, "03-09-1996"},   {{2000, 1, 1}, "01-01-2000"},  {{1999, 12, 31}, "12-31-1999"},
      {{1994, 3, 15}, "03-15-1994"},  {{1979, 7, 4}, "07-04-1979"},  {{2100, 2, 28}, "02-28-2100"},
      {{2026, 12, 22}, "12-22-2026"}, {{10191, 1, 5}, "01-05-0191"},
  };
  SetDateSource(&FixedDate);
  for (const Case& c : cases) {
    g_date = c.date;
    EXPECT_EQ(DateText().view(), c.text);
  }
  SetDateSource(nullptr);
}

TEST(DateText, IsReadAnewAtEveryCall) {
  SetDateSource(&FixedDate);
  g_date = {1994, 3, 15};
  const Text before = DateText();
  g_date = {1994, 3, 16};
  EXPECT_EQ(before.view(), "03-15-1994");
  EXPECT_EQ(DateText().view(), "03-16-1994");
  SetDateSource(nullptr);
  EXPECT_EQ(DateText().size(), 10u);
}

}  // namespace
