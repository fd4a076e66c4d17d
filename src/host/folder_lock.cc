#include "host/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace host {

namespace {
int g_locked_folder = -1;  // the descriptor the lock is held on
}  // namespace

bool LockWorkingFolder() noexcept {
  if (g_locked_folder >= 0) return true;
  int folder;
  do {
    folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (folder < 0 && errno == EINTR);
  if (folder < 0) return false;
  int result;
  do {
    result = ::flock(folder, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    ::close(folder);
    return false;
  }
  g_locked_folder = folder;
  return true;
}

}  // namespace host
