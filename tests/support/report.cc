/*
 * Checks captured bytes against the fixed wording of a report and turns the same wording into a
 * pattern for screen rows. IsReportAfter only strips the text before the report and leaves the
 * rest to IsReport.
 */
#include "support/report.h"

namespace testsupport {

namespace {

constexpr std::string_view kModule = " in module KVL71    at address ";

}  // namespace

std::string ReportHead(std::string_view message) {
  return "\r\n" + std::string(message) + std::string(kModule);
}

::testing::AssertionResult IsReport(std::string_view bytes, std::string_view message) {
  const std::string head = ReportHead(message);
  // Eleven bytes follow the head: nine of location, such as 0123:ABCD, and CR LF. The size is
  // tested first, which keeps the colon's index in range.
  if (bytes.size() != head.size() + 11 || !bytes.starts_with(head) || !bytes.ends_with("\r\n") ||
      bytes[head.size() + 4] != ':') {
    return ::testing::AssertionFailure() << "not a \"" << message << "\" report: " << bytes;
  }
  for (std::size_t i = head.size(); i < head.size() + 9; ++i) {
    const char c = bytes[i];
    if (i != head.size() + 4 && !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
      return ::testing::AssertionFailure() << "bad location in " << bytes;
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult IsReportAfter(std::string_view bytes, std::string_view before,
                                         std::string_view message) {
  if (!bytes.starts_with(before)) {
    return ::testing::AssertionFailure() << "not \"" << before << "\" first: " << bytes;
  }
  return IsReport(bytes.substr(before.size()), message);
}

std::string ReportPattern(std::string_view message) {
  std::string pattern;
  for (const char c : message) {
    // The message is matched literally, so a full stop becomes \. in the pattern; kModule has no
    // such characters.
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern + std::string(kModule) + "[0-9A-F]{4}:[0-9A-F]{4}";
}

}  // namespace testsupport
