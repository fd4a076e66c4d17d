/*
 * Wraps process-wide system calls, with output and folder failures returned as error numbers, and
 * escapes control bytes in message text; the only state shared is the process's own.
 */
#include "host/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "host/retry.h"
#include "host/write_all.h"

namespace host {

int WriteStandardOutput(std::string_view bytes) noexcept { return WriteAll(STDOUT_FILENO, bytes); }

int ClosedStandardOutputError() noexcept {
  return ::fcntl(STDOUT_FILENO, F_GETFD) < 0 && errno == EBADF ? EBADF : 0;
}

std::string ShownInMessage(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : bytes) {
    // Unsigned, since a signed char from 0x80 up would be negative and get escaped as a control
    // byte.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      shown += c;
      continue;
    }
    shown += "\\x";
    // High half first: 0x1B gives 1, then 11, shown as \x1B.
    shown += kHex[byte >> 4];
    shown += kHex[byte & 0xF];
  }
  return shown;
}

int ChangeWorkingFolder(const std::string& folder) noexcept {
  return RetryInterrupted([&] { return ::chdir(folder.c_str()); }) == 0 ? 0 : errno;
}

void PrepareProcess() noexcept {
  for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
    if (::fcntl(stream, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor: `stream` itself, the ones below it being open.
    const int opened = RetryInterrupted([] { return ::open("/dev/null", O_RDWR); });
    // When both are equal, closing `opened` would close the stream again.
    if (opened >= 0 && opened != stream) {
      RetryInterrupted([&] { return ::dup2(opened, stream); });
      ::close(opened);
    }
  }
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

// Skips atexit handlers and stdio flushing.
void ExitProcess(int status) noexcept { ::_exit(status); }

}  // namespace host
