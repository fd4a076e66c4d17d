#include "host/signals.h"

namespace host {

void TakeEndingSignals(void (*handler)(int), SavedActions& saved) noexcept {
  struct sigaction action {};
  action.sa_handler = handler;
  ::sigemptyset(&action.sa_mask);
  for (const int s : kEndingSignals) ::sigaddset(&action.sa_mask, s);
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

void PassOnSignal(int signal_number, const SavedActions& saved) noexcept {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (kEndingSignals[i] == signal_number) ::sigaction(signal_number, &saved[i], nullptr);
  }
  // Blocked while the handler runs: taken by that action once it returns.
  ::raise(signal_number);
}

}  // namespace host
