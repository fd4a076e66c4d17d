/*
 * Runs the built programs on a scratch copy of the examples tree and checks their results with
 * gtest. The steps depend on each other: kvl71 writes the headers under a fixed clock, and hedview
 * is then given those same files.
 */
#include "support/example_collection.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/child.h"

namespace testsupport {

void CopyExampleCollection(const std::string& folder) {
  std::filesystem::copy(std::string(KVL71_SOURCE_DIR) + "/examples", folder,
                        std::filesystem::copy_options::recursive);
}

void ExpectExampleCollectionRuns(const std::string& bin_dir) {
  TempDir dir;
  CopyExampleCollection(dir.path());
  RunOptions options;
  options.cwd = dir.path();
  // The standing clock is what makes the date checked below, 03-15-1994, predictable.
  options.faketime = "1994-03-15 12:00:00";
  const RunResult run = RunProgram(bin_dir + "/kvl71", options);
  EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
  EXPECT_EQ(run.out,
            "Creating & Updating  LISTS\\DIR1.HED\r\n"
            "Creating & Updating  LISTS\\DIR2.HED\r\n"
            "Creating & Updating  LISTS\\DIR3.HED\r\n");
  RunOptions view;
  view.args = {"--color=never"};
  view.env = {"LC_ALL=C.UTF-8"};  // the box in its own characters, whatever the locale
  for (const char* header : {"LISTS/DIR1.HED", "LISTS/DIR2.HED", "LISTS/DIR3.HED"}) {
    // A missing header leaves the function here, so hedview is not started on an incomplete set.
    ASSERT_TRUE(FileExists(dir / header)) << header;
    EXPECT_EQ(ReadFile(dir / header).size(), 750u) << header;
    // Full paths are passed because `view` sets no working folder.
    view.args.push_back(dir / header);
  }
  const RunResult shown = RunProgram(bin_dir + "/hedview", view);
  EXPECT_EQ(shown.exit_status, 0) << shown.err;
  EXPECT_NE(shown.out.find("│ Directory 3   Utilities for the disk "), std::string::npos)
      << shown.out;
  EXPECT_NE(shown.out.find("Updated 03-15-1994"), std::string::npos);
}

}  // namespace testsupport
