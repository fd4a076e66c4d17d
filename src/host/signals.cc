#include "host/signals.h"

namespace host {
namespace {

sigset_t EndingSignalSet() noexcept {
  sigset_t set;
  ::sigemptyset(&set);
  for (const int s : kEndingSignals) ::sigaddset(&set, s);
  return set;
}

}  // namespace

void TakeEndingSignals(void (*handler)(int), SavedActions& saved) noexcept {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = EndingSignalSet();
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

EndingSignalsHeld::EndingSignalsHeld() noexcept {
  const sigset_t ending = EndingSignalSet();
  ::sigprocmask(SIG_BLOCK, &ending, &before_);
}

EndingSignalsHeld::~EndingSignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }

void PassOnSignal(int signal_number, const SavedActions& saved) noexcept {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (kEndingSignals[i] == signal_number) ::sigaction(signal_number, &saved[i], nullptr);
  }
  // Blocked while the handler runs: taken by that action once it returns.
  ::raise(signal_number);
}

}  // namespace host
