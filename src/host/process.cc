#include "host/process.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace host {

void WriteStandardOutput(std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TreatFileSizeLimitAsDiskFull() noexcept { std::signal(SIGXFSZ, SIG_IGN); }

void ExitProcess(int status) noexcept { ::_exit(status); }

}  // namespace host
