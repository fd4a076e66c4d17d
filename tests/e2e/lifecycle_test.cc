// The run as a whole process: exit statuses and the fatal error report.
#include <gtest/gtest.h>

#include "support/child.h"

namespace {

using testsupport::RunKvl71;
using testsupport::RunOptions;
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
  EXPECT_NE(result.out.find("\r\nDisk full in module KVL71    at address "), std::string::npos)
      << result.out;
  EXPECT_EQ(testsupport::ReadFile(dir / "DIR1.HED").size(), 100u);
}

}  // namespace
