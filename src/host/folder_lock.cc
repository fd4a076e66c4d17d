/*
 * Keeps one descriptor on the current directory open after success, since closing it would drop
 * the flock.
 */
#include "host/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "host/retry.h"

namespace host {

namespace {
int g_locked_folder = -1;  // the descriptor the lock is held on
}  // namespace

bool LockWorkingFolder() noexcept {
  if (g_locked_folder >= 0) return true;
  const int folder =
      RetryInterrupted([] { return ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (folder < 0) return false;
  // LOCK_EX blocks; a wait cut short by a handled signal starts again.
  if (RetryInterrupted([&] { return ::flock(folder, LOCK_EX); }) != 0) {
    ::close(folder);
    return false;
  }
  g_locked_folder = folder;
  return true;
}

}  // namespace host
