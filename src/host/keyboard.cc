// One key from a Linux terminal: non-canonical input without echo, with ISIG
// left on so that Ctrl-C still raises SIGINT. The ending signals are taken
// over for the wait alone: their handler puts the saved settings back before
// it passes the signal on.
#include "host/keyboard.h"

#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "host/process.h"
#include "host/retry.h"
#include "host/signals.h"

namespace host {
namespace {

struct termios g_saved;
std::string_view g_on_signal;
SavedActions g_previous;

// The terminal's settings, set again when a signal interrupts the wait for
// the output to drain. Async-signal-safe.
void SetTerminal(int when, const struct termios& settings) noexcept {
  RetryInterrupted([&] { return ::tcsetattr(STDIN_FILENO, when, &settings); });
}

// Async-signal-safe: tcsetattr, write, sigaction and raise only.
extern "C" void EndWaitBySignal(int signal_number) {
  SetTerminal(TCSAFLUSH, g_saved);
  WriteStandardOutput(g_on_signal);
  PassOnSignal(signal_number, g_previous);
}

void Sleep(std::chrono::milliseconds pause) noexcept {
  const auto ms = pause.count();
  struct timespec left {};
  left.tv_sec = static_cast<time_t>(ms / 1000);
  left.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  RetryInterrupted([&] { return ::nanosleep(&left, &left); });
}

}  // namespace

void WaitForKey(std::string_view prompt, std::chrono::milliseconds pause,
                std::string_view on_signal) noexcept {
  if (RetryInterrupted([] { return ::tcgetattr(STDIN_FILENO, &g_saved); }) != 0) return;
  g_on_signal = on_signal;
  TakeEndingSignals(EndWaitBySignal, g_previous);
  struct termios one_key = g_saved;
  one_key.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  one_key.c_cc[VMIN] = 1;
  one_key.c_cc[VTIME] = 0;
  SetTerminal(TCSANOW, one_key);
  WriteStandardOutput(prompt);
  Sleep(pause);
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  char key;
  RetryInterrupted([&] { return ::read(STDIN_FILENO, &key, 1); });
  SetTerminal(TCSAFLUSH, g_saved);
  GiveBackEndingSignals(g_previous);
  g_on_signal = {};
}

}  // namespace host
