// One key from a Linux terminal: non-canonical input without echo, with ISIG
// left on so that Ctrl-C still raises SIGINT and Ctrl-Z SIGTSTP. The ending
// and the stop signals are taken over for the wait alone: an ending signal's
// handler puts the saved settings back before it passes the signal on; a
// stop puts them back before the run stops, and the key's settings are set
// again when the run goes on in the terminal's foreground.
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
struct termios g_one_key;
std::string_view g_on_signal;
SavedActions g_previous;
volatile sig_atomic_t g_given_back = 0;  // by a stop: g_one_key to be set again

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

// Async-signal-safe: tcgetpgrp and getpgrp only. Only the foreground job
// sets the terminal: another one would be stopped by SIGTTOU.
bool InForeground() noexcept { return ::tcgetpgrp(STDIN_FILENO) == ::getpgrp(); }

void GiveKeyBack() noexcept {
  if (InForeground()) SetTerminal(TCSANOW, g_saved);
  g_given_back = 1;
}

void TakeKeyAgain() noexcept {
  if (!g_given_back || !InForeground()) return;
  SetTerminal(TCSANOW, g_one_key);
  g_given_back = 0;
}

constexpr TerminalPart kKeyPart{GiveKeyBack, TakeKeyAgain};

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
  g_one_key = g_saved;
  g_one_key.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  g_one_key.c_cc[VMIN] = 1;
  g_one_key.c_cc[VTIME] = 0;
  g_given_back = 0;
  TakeEndingSignals(EndWaitBySignal, g_previous);
  TakeStopSignals(kKeyPart);
  SetTerminal(TCSANOW, g_one_key);
  WriteStandardOutput(prompt);
  Sleep(pause);
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  char key;
  RetryInterrupted([&] { return ::read(STDIN_FILENO, &key, 1); });
  {
    // No stop between: it would set the key's settings again.
    const RunSignalsHeld held;
    SetTerminal(TCSAFLUSH, g_saved);
    GiveBackStopSignals(kKeyPart);
    GiveBackEndingSignals(g_previous);
  }
  g_on_signal = {};
}

}  // namespace host
