// The fatal error report and where it says the failure happened.
#include "prims/run.h"

#include <gtest/gtest.h>

#include <source_location>

#include "prims/errors.h"
#include "support/report.h"

namespace {

// The location is taken in the body, so a call of SiteA yields this line wherever the caller
// stands. SiteB needs a line of its own to count as a second site.
std::source_location SiteA() { return std::source_location::current(); }
std::source_location SiteB() { return std::source_location::current(); }

TEST(Run, ReportBytesAreFixed) {
  // Both halves of the address are four hex digits in capitals, padded with zeros.
  EXPECT_EQ(FatalReport(ErrorCode::FileNotFound, {0x0F3C, 0x004E}),
            "\r\nFile not found in module KVL71    at address 0F3C:004E\r\n");
  EXPECT_EQ(FatalReport(ErrorCode::PathFileAccessError, {0xABCD, 0x0001}),
            "\r\nPath/File access error in module KVL71    at address ABCD:0001\r\n");
}

TEST(Run, EveryErrorHasItsMessageAndTheReportKeepsItsForm) {
  int known = 0;
  for (int code = 0; code < 100; ++code) {
    const std::string_view message = ErrorMessage(static_cast<ErrorCode>(code));
    // Codes without a message of their own share this text. The loop skips them, and the count
    // below catches a code that lost its message.
    if (message == "Unprintable error") continue;
    ++known;
    const std::string report = FatalReport(static_cast<ErrorCode>(code), LocationOf(SiteA()));
    EXPECT_TRUE(testsupport::IsReport(report, message));
  }
  EXPECT_EQ(known, 25);
  EXPECT_EQ(ErrorMessage(ErrorCode::DiskMediaError), "Disk-media error");
  EXPECT_EQ(ErrorMessage(ErrorCode::DeviceIOError), "Device I/O error");
}

TEST(Run, LocationIsStablePerCallSiteAndDiffersBetweenSites) {
  const CodeLocation a1 = LocationOf(SiteA());
  const CodeLocation a2 = LocationOf(SiteA());
  const CodeLocation b = LocationOf(SiteB());
  EXPECT_EQ(a1.segment, a2.segment);
  EXPECT_EQ(a1.offset, a2.offset);
  // One differing half is enough, since two sites may share a segment or an offset.
  EXPECT_TRUE(a1.segment != b.segment || a1.offset != b.offset);
}

}  // namespace
