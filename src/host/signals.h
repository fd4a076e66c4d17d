// The signals that end a run from outside: SIGINT (Ctrl-C), SIGTERM, SIGHUP
// and SIGQUIT. A module of the host that must leave the terminal as it was
// takes them over while it needs to; its handler puts its part right and then
// passes the signal on to the action it took them over from, which in the
// end is the default one that ends the process. A signal that was ignored
// when taken over stays ignored.
#ifndef KVL71_HOST_SIGNALS_H_
#define KVL71_HOST_SIGNALS_H_

#include <signal.h>

#include <array>

namespace host {

inline constexpr std::array<int, 4> kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

/// The actions in force before a take-over, one for each ending signal.
using SavedActions = std::array<struct sigaction, kEndingSignals.size()>;

/// Installs `handler` for the ending signals that are not ignored, keeping
/// the actions in force in `saved`. The handler runs with all of them blocked.
void TakeEndingSignals(void (*handler)(int), SavedActions& saved) noexcept;

/// Puts the actions kept in `saved` back.
void GiveBackEndingSignals(const SavedActions& saved) noexcept;

/// Holds the ending signals back (blocked) while it lives; one that arrives
/// meanwhile is taken when it ends. For changing what a handler reads.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() noexcept;
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

/// For a handler: puts back the action kept in `saved` for `signal_number`
/// and raises the signal again, so that this action takes it as soon as the
/// handler returns. Async-signal-safe.
void PassOnSignal(int signal_number, const SavedActions& saved) noexcept;

}  // namespace host

#endif  // KVL71_HOST_SIGNALS_H_
