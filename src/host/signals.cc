#include "host/signals.h"

#include <cerrno>
#include <cstddef>

namespace host {
namespace {

// The parts of the terminal held at once: the display and the key prompt
// take one each, with room to spare.
constexpr std::size_t kMostParts = 4;

TerminalPart g_parts[kMostParts];
std::size_t g_part_count = 0;
struct sigaction g_stop_before;      // SIGTSTP's action before the first part
struct sigaction g_continue_before;  // SIGCONT's

// Every signal of this module: none of their handlers runs inside another.
sigset_t RunSignalSet() noexcept {
  sigset_t set;
  ::sigemptyset(&set);
  for (const int s : kEndingSignals) ::sigaddset(&set, s);
  ::sigaddset(&set, SIGTSTP);
  ::sigaddset(&set, SIGCONT);
  return set;
}

struct sigaction ActionOf(void (*handler)(int)) noexcept {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = RunSignalSet();
  return action;
}

void TakePartsAgain() noexcept {
  for (std::size_t i = 0; i < g_part_count; ++i) g_parts[i].take_again();
}

// SIGTSTP: the terminal handed back, then stopped right here by the default
// action; SIGCONT goes on after the raise. A process group that the shell has
// left (orphaned) is not stopped, and goes on at once.
extern "C" void StopRun(int) {
  const int saved_errno = errno;
  for (std::size_t i = g_part_count; i-- > 0;) g_parts[i].give_back();
  const struct sigaction by_default = ActionOf(SIG_DFL);
  struct sigaction ours;
  ::sigaction(SIGTSTP, &by_default, &ours);
  sigset_t stop;
  ::sigemptyset(&stop);
  ::sigaddset(&stop, SIGTSTP);
  sigset_t in_handler;
  ::sigprocmask(SIG_UNBLOCK, &stop, &in_handler);
  ::raise(SIGTSTP);
  ::sigprocmask(SIG_SETMASK, &in_handler, nullptr);
  ::sigaction(SIGTSTP, &ours, nullptr);
  TakePartsAgain();
  errno = saved_errno;
}

// SIGCONT also after a stop that was not ours (SIGSTOP, or a run that went
// on in the background and is now brought to the foreground).
extern "C" void GoOn(int) {
  const int saved_errno = errno;
  TakePartsAgain();
  errno = saved_errno;
}

bool SamePart(const TerminalPart& a, const TerminalPart& b) noexcept {
  return a.give_back == b.give_back && a.take_again == b.take_again;
}

}  // namespace

void TakeEndingSignals(void (*handler)(int), SavedActions& saved) noexcept {
  const struct sigaction action = ActionOf(handler);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    ::sigaction(kEndingSignals[i], &action, &saved[i]);
    // A signal the run was started with ignored (nohup) stays ignored.
    if (saved[i].sa_handler == SIG_IGN) ::sigaction(kEndingSignals[i], &saved[i], nullptr);
  }
}

void GiveBackEndingSignals(const SavedActions& saved) noexcept {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    ::sigaction(kEndingSignals[i], &saved[i], nullptr);
  }
}

RunSignalsHeld::RunSignalsHeld() noexcept {
  const sigset_t all = RunSignalSet();
  ::sigprocmask(SIG_BLOCK, &all, &before_);
}

RunSignalsHeld::~RunSignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }

void PassOnSignal(int signal_number, const SavedActions& saved) noexcept {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (kEndingSignals[i] == signal_number) ::sigaction(signal_number, &saved[i], nullptr);
  }
  // Blocked while the handler runs: taken by that action once it returns.
  ::raise(signal_number);
}

void TakeStopSignals(TerminalPart part) noexcept {
  const RunSignalsHeld held;
  if (g_part_count == kMostParts) return;
  if (g_part_count == 0) {
    const struct sigaction stop = ActionOf(StopRun);
    ::sigaction(SIGTSTP, &stop, &g_stop_before);
    if (g_stop_before.sa_handler == SIG_IGN) {
      ::sigaction(SIGTSTP, &g_stop_before, nullptr);
      return;
    }
    const struct sigaction go_on = ActionOf(GoOn);
    ::sigaction(SIGCONT, &go_on, &g_continue_before);
  }
  g_parts[g_part_count++] = part;
}

void GiveBackStopSignals(TerminalPart part) noexcept {
  const RunSignalsHeld held;
  std::size_t i = 0;
  while (i < g_part_count && !SamePart(g_parts[i], part)) ++i;
  if (i == g_part_count) return;
  for (; i + 1 < g_part_count; ++i) g_parts[i] = g_parts[i + 1];
  if (--g_part_count == 0) {
    ::sigaction(SIGTSTP, &g_stop_before, nullptr);
    ::sigaction(SIGCONT, &g_continue_before, nullptr);
  }
}

}  // namespace host
