// The working folder's lock: held on the folder itself until it is let go or
// the process ends, waited for while another process holds it, taken on the
// stand-in file where the folder cannot be opened, and given up without
// waiting where neither can.
#include "host/folder_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
// it), reports on `report` whether it holds it, and ends when `hold` closes;
// with `unlock`, it lets the lock go first and reports 'U' when it has.
// The lock a descriptor holds goes with its copies, so the child closes
// every descriptor but its own ends, the test's own lock among them.
pid_t StartLockingChild(const std::string& folder, int report[2], int hold[2], bool as_nobody,
                        bool unlock) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // Only its own ends stay open: a copy of another child's `hold` would
  // keep that child from ending.
  for (int fd = 3; fd < 1024; ++fd) {
    if (fd != report[1] && fd != hold[0]) ::close(fd);
  }
  if (::chdir(folder.c_str()) != 0) ::_exit(3);
  if (as_nobody && !testsupport::BecomeNobody()) ::_exit(3);
  const bool held = host::LockWorkingFolder("KVL.CFG") && host::LockWorkingFolder("KVL.CFG");
  const char answer = held ? 'Y' : 'N';
  if (::write(report[1], &answer, 1) != 1) ::_exit(3);
  if (unlock) {
    host::UnlockWorkingFolder();
    host::UnlockWorkingFolder();  // a second time: nothing
    if (::write(report[1], "U", 1) != 1) ::_exit(3);
  }
  char ignored;
  while (::read(hold[0], &ignored, 1) > 0) {
  }
  ::_exit(0);
}

struct LockingChild {
  int report[2];
  int hold[2];
  pid_t pid;

  explicit LockingChild(const std::string& folder, bool as_nobody = false, bool unlock = false) {
    if (::pipe(report) != 0 || ::pipe(hold) != 0) std::abort();
    pid = StartLockingChild(folder, report, hold, as_nobody, unlock);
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
  LockingChild child(dir.path());
  EXPECT_FALSE(Readable(child.report[0], 300)) << "the lock was taken while held elsewhere";
  ::close(held);
  ASSERT_TRUE(Readable(child.report[0], 10000));
  EXPECT_EQ(child.Answer(), 'Y');
  EXPECT_EQ(child.End(), 0);
}

TEST(FolderLock, LetGoBeforeTheProcessEnds) {
  TempDir dir;
  LockingChild child(dir.path(), /*as_nobody=*/false, /*unlock=*/true);
  ASSERT_EQ(child.Answer(), 'Y');
  ASSERT_EQ(child.Answer(), 'U');
  EXPECT_TRUE(FreeToLock(dir.path())) << "still held after UnlockWorkingFolder";
  EXPECT_EQ(child.End(), 0);
}

// A folder that can be entered and written but not read: the lock is taken
// on the stand-in instead, and waited for there; the folder's own lock (which
// the test holds) does not stop it.
TEST(FolderLock, AFolderThatCannotBeReadIsLockedOnTheStandIn) {
  if (!testsupport::CanBecomeNobody()) GTEST_SKIP() << testsupport::kNeedsRoot;
  TempDir dir;
  testsupport::WriteFile(dir / "KVL.CFG", "0\r\n");
  const int held = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0333), 0);  // enter and write, not read
  LockingChild first(dir.path(), /*as_nobody=*/true);
  ASSERT_TRUE(Readable(first.report[0], 10000)) << "waited for the folder's own lock";
  EXPECT_EQ(first.Answer(), 'Y');
  EXPECT_FALSE(FreeToLock(dir / "KVL.CFG"));

  LockingChild second(dir.path(), /*as_nobody=*/true);
  EXPECT_FALSE(Readable(second.report[0], 300)) << "the stand-in's lock was taken while held";
  EXPECT_EQ(first.End(), 0);
  ASSERT_TRUE(Readable(second.report[0], 10000));
  EXPECT_EQ(second.Answer(), 'Y');
  EXPECT_EQ(second.End(), 0);
  ::close(held);
}

// Neither the folder nor a stand-in to open (a run ends at the missing
// configuration anyway): no lock, and no wait.
TEST(FolderLock, NothingToLockIsNotWaitedFor) {
  if (!testsupport::CanBecomeNobody()) GTEST_SKIP() << testsupport::kNeedsRoot;
  for (const bool stand_in_is_a_folder : {false, true}) {
    SCOPED_TRACE(stand_in_is_a_folder ? "KVL.CFG is a folder" : "no KVL.CFG");
    TempDir dir;
    if (stand_in_is_a_folder) testsupport::MakeDir(dir / "KVL.CFG");
    const int held = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0311), 0);  // enter and write, not read
    LockingChild child(dir.path(), /*as_nobody=*/true);
    ASSERT_TRUE(Readable(child.report[0], 10000));
    EXPECT_EQ(child.Answer(), 'N');
    EXPECT_EQ(child.End(), 0);
    ::close(held);
  }
}

}  // namespace
