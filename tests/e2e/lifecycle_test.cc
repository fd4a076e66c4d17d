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

}  // namespace
