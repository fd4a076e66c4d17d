// The signals that end a run from outside: SIGINT (Ctrl-C), SIGTERM, SIGHUP
// and SIGQUIT; and the two of job control that stop and continue it: SIGTSTP
// (Ctrl-Z) and SIGCONT. A module of the host that must leave the terminal as
// it was takes them over while it needs to. At an ending signal its handler
// puts its part right and then passes the signal on to the action it took
// them over from, which in the end is the default one that ends the process.
// At a stop each module gives its part of the terminal back, the run stops
// as the default action stops it, and when it goes on each takes its part
// again. A signal that was ignored when taken over stays ignored.
#ifndef KVL71_HOST_SIGNALS_H_
#define KVL71_HOST_SIGNALS_H_

#include <signal.h>

#include <array>

namespace host {

inline constexpr std::array<int, 4> kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

/// The actions in force before a take-over, one for each ending signal.
using SavedActions = std::array<struct sigaction, kEndingSignals.size()>;

/// Installs `handler` for the ending signals that are not ignored, keeping
/// the actions in force in `saved`. The handler runs with all the signals of
/// this module blocked.
void TakeEndingSignals(void (*handler)(int), SavedActions& saved) noexcept;

/// Puts the actions kept in `saved` back.
void GiveBackEndingSignals(const SavedActions& saved) noexcept;

/// Holds the signals of this module back (blocked) while it lives; one that
/// arrives meanwhile is taken when it ends. For changing what a handler
/// reads.
class RunSignalsHeld {
 public:
  RunSignalsHeld() noexcept;
  ~RunSignalsHeld();
  RunSignalsHeld(const RunSignalsHeld&) = delete;
  RunSignalsHeld& operator=(const RunSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

/// For a handler: puts back the action kept in `saved` for `signal_number`
/// and raises the signal again, so that this action takes it as soon as the
/// handler returns. Async-signal-safe.
void PassOnSignal(int signal_number, const SavedActions& saved) noexcept;

/// The part of the terminal that one module changes, as a stop hands it
/// back. Both run in a signal handler, with the signals of this module
/// blocked, and must be async-signal-safe.
struct TerminalPart {
  void (*give_back)() noexcept;   // puts back what the module changed
  void (*take_again)() noexcept;  // changes it again, if it was given back
                                  // and the run is the terminal's foreground
                                  // job; otherwise does nothing
};

/// From now until GiveBackStopSignals for it: a SIGTSTP gives `part` back
/// (the parts taken later first) and then stops the run as its default
/// action does; when the run goes on, and at every SIGCONT, the parts are
/// taken again (the parts taken earlier first). Nothing is taken when
/// SIGTSTP is ignored.
void TakeStopSignals(TerminalPart part) noexcept;

/// Ends what TakeStopSignals began for `part`; once no part is left, the
/// actions of SIGTSTP and SIGCONT before are back.
void GiveBackStopSignals(TerminalPart part) noexcept;

}  // namespace host

#endif  // KVL71_HOST_SIGNALS_H_
