/*
 * Applies limits and an unprivileged identity to the calling process itself, which is why it
 * belongs in a forked child.
 */
#include "support/limits.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

namespace testsupport {

bool LimitFileSize(long bytes, bool ignore_sigxfsz) {
  if (ignore_sigxfsz) ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit;
  // Lowering the hard limit too keeps an unprivileged process from raising it again.
  limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(bytes);
  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

bool LimitOpenFiles(long count) {
  struct rlimit limit;
  limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(count);
  return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

bool UseUpHandles() {
  const int lowest_free = ::open("/dev/null", O_RDONLY);
  if (lowest_free < 0) return false;
  ::close(lowest_free);
  // The limit bounds descriptor numbers: if 3 is the lowest free, a limit of 3 leaves none to
  // open.
  return LimitOpenFiles(lowest_free);
}

bool CanBecomeNobody() { return ::geteuid() == 0; }

bool BecomeNobody() {
  // The user changes last, since the group calls need root's rights.
  return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

}  // namespace testsupport
