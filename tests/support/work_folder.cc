/*
 * Moves each test into the fixture's temporary folder and back, keeping the folder's absolute path
 * for DOS-style names.
 */
#include "support/work_folder.h"

#include <unistd.h>

#include <climits>

#include "prims/textfile.h"
#include "support/in_process.h"

namespace testsupport {

void WorkFolderTest::SetUp() {
  char buffer[PATH_MAX];
  ASSERT_NE(::getcwd(buffer, sizeof buffer), nullptr);
  previous_ = buffer;
  ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
  // Asked again because getcwd gives an absolute path with symbolic links resolved, which
  // dir_.path() may not be.
  ASSERT_NE(::getcwd(buffer, sizeof buffer), nullptr);
  cwd_ = buffer;
}

void WorkFolderTest::TearDown() {
  EndStatusOf([] { CloseAllChannels(); });
  ASSERT_EQ(::chdir(previous_.c_str()), 0);
}

std::string WorkFolderTest::FolderFullName() const {
  std::string name = "C:";
  // A cwd_ of /tmp/a gives C:\tmp\a.
  for (char c : cwd_) name += c == '/' ? '\\' : c;
  return name;
}

}  // namespace testsupport
