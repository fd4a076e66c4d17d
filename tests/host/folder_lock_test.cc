// The working folder's lock: held on the folder itself until the process
// ends, waited for while another process holds it, and given up without
// waiting where the folder cannot be opened.
#include "host/folder_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "support/child.h"
#include "support/forked.h"
#include "support/limits.h"

namespace {

using testsupport::TempDir;

// Whether the lock on `path` could be taken now (and it is let go again).
bool FreeToLock(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return taken;
}

// Whether `fd` has something to read within `milliseconds`.
bool Readable(int fd, int milliseconds) {
  pollfd wanted{fd, POLLIN, 0};
  return ::poll(&wanted, 1, milliseconds) == 1;
}

// A child that enters `folder`, takes the lock (twice: the second call keeps
// it), reports on `report` whether it holds it, and ends when `hold` closes.
// The lock a descriptor holds goes with its copies, so the child closes its
// copy of the test's own lock, `parent_lock`.
pid_t StartLockingChild(const std::string& folder, int report[2], int hold[2], int parent_lock,
                        bool as_nobody) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  if (parent_lock >= 0) ::close(parent_lock);
  ::close(report[0]);
  ::close(hold[1]);
  if (::chdir(folder.c_str()) != 0) ::_exit(3);
  if (as_nobody && !testsupport::BecomeNobody()) ::_exit(3);
  const bool held = host::LockWorkingFolder() && host::LockWorkingFolder();
  const char answer = held ? 'Y' : 'N';
  if (::write(report[1], &answer, 1) != 1) ::_exit(3);
  char ignored;
  while (::read(hold[0], &ignored, 1) > 0) {
  }
  ::_exit(0);
}

struct LockingChild {
  int report[2];
  int hold[2];
  pid_t pid;

  explicit LockingChild(const std::string& folder, int parent_lock = -1, bool as_nobody = false) {
    if (::pipe(report) != 0 || ::pipe(hold) != 0) std::abort();
    pid = StartLockingChild(folder, report, hold, parent_lock, as_nobody);
    ::close(report[1]);
    ::close(hold[0]);
  }
  char Answer() {
    char answer = '?';
    return ::read(report[0], &answer, 1) == 1 ? answer : '?';
  }
  int End() {
    ::close(hold[1]);
    ::close(report[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST(FolderLock, HeldOnTheFolderItselfUntilTheProcessEnds) {
  TempDir dir;
  testsupport::WriteFile(dir / "KVL.CFG", "0\r\n");
  LockingChild child(dir.path());
  ASSERT_EQ(child.Answer(), 'Y');
  EXPECT_FALSE(FreeToLock(dir.path()));
  // A lock around the run on one of the collection's files is another lock.
  EXPECT_TRUE(FreeToLock(dir / "KVL.CFG"));
  EXPECT_EQ(child.End(), 0);
  EXPECT_TRUE(FreeToLock(dir.path()));
}

TEST(FolderLock, WaitsWhileAnotherProcessHoldsIt) {
  TempDir dir;
  const int held = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  LockingChild child(dir.path(), held);
  EXPECT_FALSE(Readable(child.report[0], 300)) << "the lock was taken while held elsewhere";
  ::close(held);
  ASSERT_TRUE(Readable(child.report[0], 10000));
  EXPECT_EQ(child.Answer(), 'Y');
  EXPECT_EQ(child.End(), 0);
}

TEST(FolderLock, AFolderThatCannotBeReadIsNotLockedAndNotWaitedFor) {
  if (!testsupport::CanBecomeNobody()) GTEST_SKIP() << testsupport::kNeedsRoot;
  TempDir dir;
  const int held = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0311), 0);  // enter and write, not read
  LockingChild child(dir.path(), held, /*as_nobody=*/true);
  ASSERT_TRUE(Readable(child.report[0], 10000));
  EXPECT_EQ(child.Answer(), 'N');
  EXPECT_EQ(child.End(), 0);
  ::close(held);
}

}  // namespace
