// Test support: the fatal error report as the run writes it: CR LF, the
// message, " in module KVL71   ", " at address ", a location of two groups of
// four upper-case hexadecimal digits separated by a colon, CR LF.
#ifndef KVL71_TESTS_SUPPORT_REPORT_H_
#define KVL71_TESTS_SUPPORT_REPORT_H_

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace testsupport {

/// The bytes of a report up to its location: CR LF, the message and
/// " in module KVL71    at address ".
std::string ReportHead(std::string_view message);

/// Success when `bytes` are exactly one report of `message`.
::testing::AssertionResult IsReport(std::string_view bytes, std::string_view message);

/// Success when `bytes` are exactly `before` (the progress lines of the run)
/// and then one report of `message`.
::testing::AssertionResult IsReportAfter(std::string_view bytes, std::string_view before,
                                         std::string_view message);

/// The line of a report of `message` between its two line ends, as a regular
/// expression (the location varies), e.g. for a row of a screen.
std::string ReportPattern(std::string_view message);

}  // namespace testsupport

#endif  // KVL71_TESTS_SUPPORT_REPORT_H_
