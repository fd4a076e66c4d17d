// Test support: a fixture whose tests run in a fresh temporary folder as the
// working folder, every channel closed afterwards.
#ifndef KVL71_TESTS_SUPPORT_WORK_FOLDER_H_
#define KVL71_TESTS_SUPPORT_WORK_FOLDER_H_

#include <gtest/gtest.h>

#include <string>

#include "support/child.h"

namespace testsupport {

class WorkFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// The host path of a file in the folder.
  std::string PathOf(const std::string& relative) const { return dir_ / relative; }

  /// The full name the folder has as the current folder: "C:\tmp\...".
  std::string FolderFullName() const;

  TempDir dir_;

 private:
  std::string previous_;
  std::string cwd_;
};

}  // namespace testsupport

#endif  // KVL71_TESTS_SUPPORT_WORK_FOLDER_H_
