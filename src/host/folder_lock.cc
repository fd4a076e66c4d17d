#include "host/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "host/files.h"
#include "host/process.h"
#include "host/retry.h"
#include "host/write_all.h"

namespace host {

namespace {

int g_locked = -1;  // the descriptor the lock is held on

// How often the lock is tried again while the notice is not yet due.
constexpr std::chrono::milliseconds kRetryInterval{20};

// The working folder's full name for a message.
std::string FolderForMessage() {
  std::string folder;
  return ShownInMessage(WorkingFolder(&folder) == FileOutcome::kDone ? folder : ".");
}

void SayOnStandardError(const std::string& line) {
  WriteAll(STDERR_FILENO, "kvl71: " + line + "\n");
}

// What to lock: the folder, else the regular file `stand_in`; -1 for neither.
int OpenLockObject(std::string_view stand_in) {
  const int folder =
      RetryInterrupted([] { return ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (folder >= 0) return folder;
  const std::string name(stand_in);
  // Not blocking: a FIFO in its place would wait for a writer.
  const int file = RetryInterrupted(
      [&] { return ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
  if (file < 0) return -1;
  struct stat status;
  if (RetryInterrupted([&] { return ::fstat(file, &status); }) != 0 || !S_ISREG(status.st_mode)) {
    ::close(file);
    return -1;
  }
  return file;
}

// Takes the lock on `fd`, waiting as long as it takes; says once that it
// waits when it is not had within the notice's time. 0, or the error. The
// time is counted in pauses, not read from a clock that may stand still.
int TakeLock(int fd) {
  for (int tries = kLockWaitNoticeMilliseconds / kRetryInterval.count(); tries > 0; --tries) {
    if (RetryInterrupted([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0) return 0;
    if (errno != EWOULDBLOCK) return errno;
    std::this_thread::sleep_for(kRetryInterval);
  }
  SayOnStandardError("waiting for the run in progress in " + FolderForMessage());
  return RetryInterrupted([&] { return ::flock(fd, LOCK_EX); }) == 0 ? 0 : errno;
}

}  // namespace

bool LockWorkingFolder(std::string_view stand_in) noexcept {
  if (g_locked >= 0) return true;
  const int fd = OpenLockObject(stand_in);
  if (fd < 0) return false;
  const int error = TakeLock(fd);
  if (error != 0) {
    ::close(fd);
    SayOnStandardError("cannot lock " + FolderForMessage() + ": " + std::strerror(error) +
                       "; going on without the lock");
    return false;
  }
  g_locked = fd;
  return true;
}

void UnlockWorkingFolder() noexcept {
  if (g_locked < 0) return;
  ::close(g_locked);  // the lock goes with the last descriptor of it
  g_locked = -1;
}

}  // namespace host
