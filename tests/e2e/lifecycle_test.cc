// The run as a whole process: exit statuses, the fatal error report, and
// nothing on standard error from a run that did not wait for another.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/collection.h"
#include "support/report.h"

namespace {

using testsupport::RunKvl71;
using testsupport::RunOptions;
using testsupport::StandardOutput;
using testsupport::TempDir;
using testsupport::WriteFile;

TEST(Lifecycle, RunWithNoListingsEndsWithStatusZero) {
  TempDir dir;
  WriteFile(dir / "KVL.CFG", "0\r\n");
  RunOptions options;
  options.cwd = dir.path();
  const auto result = RunKvl71(options);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, "");
}

TEST(Lifecycle, FileSizeLimitEndsTheRunWithDiskFullNotASignal) {
  TempDir dir;
  WriteFile(dir / "KVL.CFG", "1\r\nOne\r\n");
  WriteFile(dir / "DIR1", "A.ZIP            100\r\n");
  RunOptions options;
  options.cwd = dir.path();
  options.file_size_limit = 100;
  options.ignore_sigxfsz = false;  // kvl71 itself must not die of SIGXFSZ
  const auto result = testsupport::RunKvl71(options);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_status, 61);
  EXPECT_TRUE(
      testsupport::IsReportAfter(result.out, "Creating & Updating  DIR1.HED\r\n", "Disk full"));
  EXPECT_EQ(testsupport::ReadFile(dir / "DIR1.HED").size(), 100u);
}

// A header with its date cell blanked, so that runs on either side of
// midnight compare equal.
std::string WithoutDate(std::string header) {
  const std::string label = "Updated @X0F";
  const std::size_t at = header.find(label);
  if (at != std::string::npos) header.replace(at + label.size(), 10, 10, ' ');
  return header;
}

// A standard output that is closed, or a pipe that nobody reads, loses the
// progress lines and the report and nothing else: the same headers and COUNT
// as a run whose output is kept, and the same end status. (A closed standard
// output once handed its descriptor to the header file, which then took the
// progress line in front of its 750 bytes; a broken pipe ended the run at
// its first progress line.)
TEST(Lifecycle, StandardOutputThatTakesNothingLosesOnlyTheProgressAndTheReport) {
  struct Case {
    const char* what;
    bool third_listing;  // without it the run ends with 53 at listing 3
  };
  const std::vector<std::string> files = {"DIR1.HED", "DIR2.HED", "DIR3.HED", "COUNT"};
  for (const Case& c : {Case{"complete run", true}, Case{"failed run", false}}) {
    SCOPED_TRACE(c.what);
    // The run whose output is kept, then the two that lose it.
    std::vector<std::string> kept_files;
    int kept_status = -1;
    for (const StandardOutput to :
         {StandardOutput::kCaptured, StandardOutput::kClosed, StandardOutput::kBrokenPipe}) {
      SCOPED_TRACE(to == StandardOutput::kCaptured ? "captured"
                   : to == StandardOutput::kClosed ? "closed"
                                                   : "broken pipe");
      TempDir dir;
      WriteFile(dir / "KVL.CFG", testsupport::SampleConfig({"One", "Two", "Three"}, ""));
      const std::string listing = testsupport::CrLfLines(testsupport::SampleListing());
      WriteFile(dir / "DIR1", listing);
      WriteFile(dir / "DIR2", listing);
      if (c.third_listing) WriteFile(dir / "DIR3", listing);
      RunOptions options;
      options.cwd = dir.path();
      options.stdout_to = to;  // the real clock: libfaketime would hold descriptor 1
      const auto result = RunKvl71(options);
      EXPECT_EQ(result.signal, 0);
      std::vector<std::string> left;
      for (const std::string& name : files) {
        left.push_back(testsupport::FileExists(dir / name)
                           ? WithoutDate(testsupport::ReadFile(dir / name))
                           : "(none)");
      }
      if (to == StandardOutput::kCaptured) {
        EXPECT_EQ(result.exit_status, c.third_listing ? 0 : 53);
        EXPECT_EQ(left[0].size(), 750u);
        kept_status = result.exit_status;
        kept_files = left;
        continue;
      }
      EXPECT_EQ(result.exit_status, kept_status);
      EXPECT_EQ(result.out, "");
      for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(left[i].size(), kept_files[i].size()) << files[i];
        EXPECT_TRUE(left[i] == kept_files[i]) << files[i];
      }
    }
  }
}

// The address of the report a run in a folder set up by `prepare` ends with,
// after checking that it is a report of `message`.
std::string ReportAddress(const std::function<void(const TempDir&)>& prepare,
                          const std::string& message) {
  TempDir dir;
  prepare(dir);
  RunOptions options;
  options.cwd = dir.path();
  const auto result = RunKvl71(options);
  const std::size_t at = result.out.rfind(testsupport::ReportHead(message));
  const std::string report = result.out.substr(at == std::string::npos ? 0 : at);
  const ::testing::AssertionResult is_report = testsupport::IsReport(report, message);
  if (!is_report) {
    ADD_FAILURE() << is_report.message();
    return "";
  }
  return report.substr(report.size() - 11, 9);
}

// One listing, read from `folder` (a configuration line) with lines `listing`.
std::function<void(const TempDir&)> OneListing(const std::string& folder,
                                               const std::string& listing) {
  return [=](const TempDir& dir) {
    WriteFile(dir / "KVL.CFG", "1\r\nOne\r\n" + folder + "\r\nTitle\r\nSub\r\n");
    if (!listing.empty()) WriteFile(dir / "DIR1", listing);
  };
}

// The report names the step of the program whose operation failed: one step
// gives one address whatever fails inside its operation, and another step
// gives another. The scan's own steps (reading a size field, adding it) are
// told apart from the reading of the listing they are taken in.
TEST(Lifecycle, TheReportNamesTheStepThatFailed) {
  const std::string listing_missing = ReportAddress(OneListing("", ""), "File not found");
  EXPECT_EQ(ReportAddress(OneListing("NOPE\\", ""), "Path not found"), listing_missing);
  EXPECT_EQ(ReportAddress(OneListing("A+B\\", ""), "Bad file name"), listing_missing);
  EXPECT_EQ(ReportAddress(OneListing("LPT1:", ""), "Device unavailable"), listing_missing);

  const std::string config_missing = ReportAddress([](const TempDir&) {}, "File not found");
  const std::string count_refused = ReportAddress(
      [](const TempDir& dir) {
        OneListing("", "A.ZIP            100\r\n")(dir);
        testsupport::MakeDir(dir / "COUNT");
      },
      "Path/File access error");
  const std::string header_refused = ReportAddress(
      [](const TempDir& dir) {
        OneListing("", "A.ZIP            100\r\n")(dir);
        testsupport::MakeDir(dir / "DIR1.HED");
      },
      "Path/File access error");

  const std::string line_too_long =
      ReportAddress(OneListing("", std::string(32768, 'A') + "\r\n"), "Out of string space");
  // A size field read the long way first, as a step of the scan, leaves the
  // reading of the listing its own step.
  EXPECT_EQ(
      ReportAddress(OneListing("", "A.ZIP              1.5\r\n" + std::string(32768, 'A') + "\r\n"),
                    "Out of string space"),
      line_too_long);
  const std::string field_overflows =
      ReportAddress(OneListing("", "A.ZIP          1E400\r\n"), "Overflow");
  EXPECT_EQ(ReportAddress(OneListing("", "A.ZIP          50000%\r\n"), "Type mismatch"),
            field_overflows);
  const std::string total_overflows = ReportAddress(
      OneListing("", "A.ZIP         1.7D308\r\nB.ZIP         1.7D308\r\n"), "Overflow");

  const std::vector<std::string> steps = {listing_missing, config_missing, count_refused,
                                          header_refused,  line_too_long,  field_overflows,
                                          total_overflows};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    for (std::size_t j = i + 1; j < steps.size(); ++j) {
      EXPECT_NE(steps[i], steps[j]) << "steps " << i << " and " << j;
    }
  }
}

// Complete or failed, a run that had no other to wait for writes nothing to
// standard error.
TEST(Lifecycle, ARunThatDoesNotWaitWritesNothingToStandardError) {
  const struct {
    const char* what;
    std::function<void(const TempDir&)> make;
    int status;
  } cases[] = {
      {"no listings", [](const TempDir& dir) { WriteFile(dir / "KVL.CFG", "0\r\n"); }, 0},
      {"one listing", OneListing("", "A.ZIP            100\r\n"), 0},
      {"no KVL.CFG", [](const TempDir&) {}, 53},
      {"listing missing", OneListing("", ""), 53},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.make(dir);
    RunOptions options;
    options.cwd = dir.path();
    const auto result = RunKvl71(options);
    EXPECT_EQ(result.exit_status, c.status) << result.out;
    EXPECT_EQ(result.err, "");
  }
}

struct timespec AccessTimeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_atim;
}

void SetAccessTime(const std::string& path, time_t seconds) {
  const struct timespec times[2] = {{seconds, 0}, {0, UTIME_OMIT}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// A run reads the configuration and the listings without marking them as
// read: their access times stay as they were.
TEST(Lifecycle, RunLeavesTheAccessTimesOfWhatItReads) {
  TempDir dir;
  constexpr time_t kLongAgo = 946684800;  // 2000-01-01
  // A file system that does not record reads cannot show it.
  WriteFile(dir / "PROBE", "x");
  SetAccessTime(dir / "PROBE", kLongAgo);
  testsupport::ReadFile(dir / "PROBE");
  if (AccessTimeOf(dir / "PROBE").tv_sec == kLongAgo) {
    GTEST_SKIP() << "the file system of " << dir.path() << " does not record access times";
  }
  WriteFile(dir / "KVL.CFG", testsupport::SampleConfig({"One"}, ""));
  WriteFile(dir / "DIR1", testsupport::CrLfLines(testsupport::SampleListing()));
  SetAccessTime(dir / "KVL.CFG", kLongAgo);
  SetAccessTime(dir / "DIR1", kLongAgo);
  RunOptions options;
  options.cwd = dir.path();
  ASSERT_EQ(RunKvl71(options).exit_status, 0);
  ASSERT_EQ(testsupport::ReadFile(dir / "DIR1.HED").size(), 750u);
  EXPECT_EQ(AccessTimeOf(dir / "KVL.CFG").tv_sec, kLongAgo);
  EXPECT_EQ(AccessTimeOf(dir / "DIR1").tv_sec, kLongAgo);
}

// Each progress line goes to standard output in one write.
TEST(Lifecycle, EachProgressLineIsOneWrite) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  TempDir dir;
  WriteFile(dir / "KVL.CFG", testsupport::SampleConfig({"One", "Two", "Three"}, ""));
  for (const char* name : {"DIR1", "DIR2", "DIR3"}) {
    WriteFile(dir / name, testsupport::CrLfLines(testsupport::SampleListing()));
  }
  RunOptions options;
  options.cwd = dir.path();
  options.args = {"-e",  "trace=write", "-e",          "signal=none",
                  "-qq", "-o",          dir / "TRACE", testsupport::Kvl71Binary()};
  const auto result = testsupport::RunProgram("/usr/bin/strace", options);
  ASSERT_EQ(result.exit_status, 0) << result.err;
  std::vector<std::string> to_output;
  std::istringstream trace(testsupport::ReadFile(dir / "TRACE"));
  for (std::string call; std::getline(trace, call);) {
    if (call.starts_with("write(1,")) to_output.push_back(call);
  }
  ASSERT_EQ(to_output.size(), 3u) << testsupport::ReadFile(dir / "TRACE");
  for (int n = 1; n <= 3; ++n) {
    const std::string line = "Creating & Updating  DIR" + std::to_string(n) + ".HED\r\n";
    EXPECT_NE(to_output[static_cast<std::size_t>(n - 1)].find("\"Creating & Updating  DIR" +
                                                              std::to_string(n) + ".HED\\r\\n\", " +
                                                              std::to_string(line.size()) + ")"),
              std::string::npos)
        << to_output[static_cast<std::size_t>(n - 1)];
  }
  EXPECT_EQ(result.out,
            "Creating & Updating  DIR1.HED\r\nCreating & Updating  DIR2.HED\r\n"
            "Creating & Updating  DIR3.HED\r\n");
}

}  // namespace
