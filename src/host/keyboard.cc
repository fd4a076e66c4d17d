// One key from a Linux terminal: non-canonical input without echo, with ISIG
// left on so that Ctrl-C still raises SIGINT. Handlers installed for the wait
// alone put the saved settings back before the signal takes its default
// action; a signal that was ignored when the wait began stays ignored.
#include "host/keyboard.h"

#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "host/process.h"

namespace host {
namespace {

constexpr std::array<int, 4> kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

struct termios g_saved;
std::string_view g_on_signal;
std::array<struct sigaction, kEndingSignals.size()> g_previous;

// Async-signal-safe: tcsetattr, write, sigaction and raise only.
extern "C" void EndWaitBySignal(int signal_number) {
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
  WriteStandardOutput(g_on_signal);
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigemptyset(&default_action.sa_mask);
  ::sigaction(signal_number, &default_action, nullptr);
  // Delivered with the default action as soon as the handler returns.
  ::raise(signal_number);
}

void InstallHandlers() noexcept {
  struct sigaction action {};
  action.sa_handler = EndWaitBySignal;
  ::sigemptyset(&action.sa_mask);
  for (const int s : kEndingSignals) ::sigaddset(&action.sa_mask, s);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    ::sigaction(kEndingSignals[i], &action, &g_previous[i]);
    // A signal the run was started with ignored (nohup) stays ignored.
    if (g_previous[i].sa_handler == SIG_IGN) {
      ::sigaction(kEndingSignals[i], &g_previous[i], nullptr);
    }
  }
}

void RemoveHandlers() noexcept {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    ::sigaction(kEndingSignals[i], &g_previous[i], nullptr);
  }
}

void Sleep(std::chrono::milliseconds pause) noexcept {
  const auto ms = pause.count();
  struct timespec left {};
  left.tv_sec = static_cast<time_t>(ms / 1000);
  left.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace

void WaitForKey(std::string_view prompt, std::chrono::milliseconds pause,
                std::string_view on_signal) noexcept {
  if (::tcgetattr(STDIN_FILENO, &g_saved) != 0) return;
  g_on_signal = on_signal;
  InstallHandlers();
  struct termios one_key = g_saved;
  one_key.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  one_key.c_cc[VMIN] = 1;
  one_key.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &one_key);
  WriteStandardOutput(prompt);
  Sleep(pause);
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  char key;
  while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
  }
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
  RemoveHandlers();
  g_on_signal = {};
}

}  // namespace host
