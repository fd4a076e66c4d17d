// Whole runs of kvl71 under valgrind's memcheck: the example collection, a
// run that fails when a listing is missing, and one whose disk fills while a
// header is written. Any invalid access and any definite, indirect or
// possible leak fails the test. Not run in the sanitizer build, where the
// instrumented binary does not work under valgrind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/example_collection.h"

namespace {

using namespace testsupport;

constexpr int kValgrindErrors = 99;

bool SanitizerBuild() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

RunResult RunUnderMemcheck(const TempDir& dir, long file_size_limit = -1,
                           const std::vector<std::string>& kvl71_args = {}) {
  RunOptions options;
  options.cwd = dir.path();
  options.file_size_limit = file_size_limit;
  options.args = {"--quiet",
                  "--error-exitcode=" + std::to_string(kValgrindErrors),
                  "--leak-check=full",
                  "--show-leak-kinds=definite,indirect,possible",
                  "--errors-for-leak-kinds=definite,indirect,possible",
                  "--log-file=" + (dir / "memcheck.log"),
                  Kvl71Binary()};
  options.args.insert(options.args.end(), kvl71_args.begin(), kvl71_args.end());
  return RunProgram("/usr/bin/valgrind", options);
}

class Memcheck : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SanitizerBuild()) GTEST_SKIP() << "valgrind does not run sanitizer builds";
  }
};

TEST_F(Memcheck, ExampleCollection) {
  TempDir dir;
  CopyExampleCollection(dir.path());
  const RunResult result = RunUnderMemcheck(dir);
  EXPECT_EQ(result.exit_status, 0) << ReadFile(dir / "memcheck.log");
  EXPECT_EQ(ReadFile(dir / "memcheck.log"), "");
  for (const char* header : {"LISTS/DIR1.HED", "LISTS/DIR2.HED", "LISTS/DIR3.HED"}) {
    EXPECT_EQ(ReadFile(dir / header).size(), 750u) << header;
  }
}

TEST_F(Memcheck, RunThatFailsOnAMissingListing) {
  TempDir dir;
  CopyExampleCollection(dir.path());
  std::filesystem::remove(dir / "LISTS/DIR2");
  const RunResult result = RunUnderMemcheck(dir);
  EXPECT_EQ(result.exit_status, 53) << ReadFile(dir / "memcheck.log");
  EXPECT_EQ(ReadFile(dir / "memcheck.log"), "");
  EXPECT_EQ(ReadFile(dir / "LISTS/DIR1.HED").size(), 750u);
}

TEST_F(Memcheck, RunThatFailsWhileAHeaderIsWritten) {
  TempDir dir;
  CopyExampleCollection(dir.path());
  // The log is written by valgrind itself, so the limit stays above it.
  const RunResult result = RunUnderMemcheck(dir, 600);
  EXPECT_EQ(result.exit_status, 61) << ReadFile(dir / "memcheck.log");
  EXPECT_EQ(ReadFile(dir / "memcheck.log"), "");
  EXPECT_EQ(ReadFile(dir / "LISTS/DIR1.HED").size(), 600u);
}

// The check on the example collection with one listing missing and another
// in the way: every step it takes, the failed ones included.
TEST_F(Memcheck, CheckOfACollectionWithProblems) {
  TempDir dir;
  CopyExampleCollection(dir.path());
  std::filesystem::remove(dir / "LISTS/DIR2");
  testsupport::MakeDir(dir / "LISTS/DIR3.HED");
  const RunResult result = RunUnderMemcheck(dir, -1, {"--check"});
  EXPECT_EQ(result.exit_status, 53) << ReadFile(dir / "memcheck.log");
  EXPECT_EQ(ReadFile(dir / "memcheck.log"), "");
  EXPECT_NE(result.out.find("2 problems"), std::string::npos) << result.out;
}

}  // namespace
