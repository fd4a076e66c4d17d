#include "support/report.h"

namespace testsupport {

std::string ReportHead(std::string_view message) {
  return "\r\n" + std::string(message) + " in module KVL71    at address ";
}

::testing::AssertionResult IsReport(std::string_view bytes, std::string_view message) {
  const std::string head = ReportHead(message);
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

}  // namespace testsupport
