// Test support: real terminals, each a detached tmux session on a tmux
// server of its own. RunInTerminal runs a command line to its end in an
// 80 x 25 pane and returns what the terminal shows; TerminalSession runs a
// shell script in a session of any size and lets the test read the screen,
// the cursor and the scrolling region while it runs, and type keys.
#ifndef KVL71_TESTS_SUPPORT_TERMINAL_SESSION_H_
#define KVL71_TESTS_SUPPORT_TERMINAL_SESSION_H_

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/report.h"

namespace testsupport {

struct PaneCapture {
  std::string text;     // the pane's lines, "\n" after each
  std::string escaped;  // the same with the terminal's colours as SGR sequences
};

/// Runs `command` with sh in a fresh 80 x 25 terminal, waits until it has
/// ended (at most ten seconds) and returns what the terminal shows then.
PaneCapture RunInTerminal(const std::string& command);

/// What the screen shows before the script runs.
inline constexpr char kTextBeforeTheRun[] = "text before the run";

/// The key prompt after a fatal error.
inline const std::string kKeyPrompt = "Hit any key to return to system";

/// The report of a missing file, as a regular expression: its address varies.
inline const std::string kFileNotFoundReport = ReportPattern("File not found");

/// Longer than the key prompt's pause before it discards typed keys.
inline constexpr std::chrono::milliseconds kLongerThanThePromptPause{700};

/// One screen of a session: its rows, without blanks at their ends (a screen
/// does not tell written blanks from empty cells).
using Screen = std::vector<std::string>;

class TerminalSession {
 public:
  /// Starts a session of `columns` x `rows` in the folder `cwd`; its shell
  /// shows kTextBeforeTheRun and then waits for Go() before it runs `script`.
  /// Returns once that text is on the screen.
  TerminalSession(int columns, int rows, const std::string& cwd, const std::string& script);
  /// Kills the session's tmux server; the folder must outlive the session.
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  /// Lets the script run.
  void Go();

  /// The screen as it stands.
  Screen Capture() const;

  /// Polls the screen until `done` holds for it (true) or `timeout` passes
  /// (false).
  bool WaitForScreen(const std::function<bool(const Screen&)>& done,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

  /// Polls the screen until some row contains `text`.
  bool WaitForText(const std::string& text) const;

  /// Types `keys` literally (-l) or, with `literal` false, as tmux key names
  /// such as "C-c" or "Enter".
  void SendKeys(const std::string& keys, bool literal = true) const;

  /// Makes the terminal `columns` x `rows`, as a user's resize does.
  void Resize(int columns, int rows) const;

  /// A tmux format of the pane, e.g. "#{cursor_y}".
  std::string Format(const std::string& format) const;

  /// Polls until the tmux format `format` of the pane gives `value`, or
  /// `timeout` passes; returns whether it did.
  bool WaitForFormat(const std::string& format, const std::string& value,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

  /// The scrolling region as "#{scroll_region_upper} #{scroll_region_lower}"
  /// give it: "0 9" for all rows of a pane of ten.
  std::string ScrollRegion() const;

  /// Polls until ScrollRegion gives `value`, as WaitForFormat does.
  bool WaitForScrollRegion(const std::string& value,
                           std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

  /// What `stty OPTION` prints for the pane's terminal as it is set now, e.g.
  /// with "-g" or "-a".
  std::string Stty(const std::string& option) const;

  /// Polls until the pane's terminal holds at least `bytes` typed bytes that
  /// no program has read yet (in whole lines while it reads lines), or ten
  /// seconds pass; returns whether it did.
  bool WaitForUnreadInput(int bytes) const;

 private:
  std::string Tmux(const std::string& arguments) const;

  std::string socket_;
  std::string cwd_;
};

/// True when `screen` starts with `rows`, each matching its row as a regular
/// expression, and holds nothing below them.
bool ScreenIs(const Screen& screen, const std::vector<std::string>& rows);

/// `screen` for a failure message: "|" and the row, a line each.
std::string Dump(const Screen& screen);

/// Types `key` in `session` until its script has written `path`: a key that
/// a busy machine delivers while the key prompt still pauses is discarded,
/// and is typed again.
bool TypeKeyUntilWritten(const TerminalSession& session, const std::string& key,
                         const std::string& path);

/// A signal that ends a run from outside, as a test sends it.
struct EndingSignal {
  const char* what;
  int number;
  bool by_keyboard;  // Ctrl-C typed on the terminal, else sent with kill
};

/// Ctrl-C typed, SIGTERM and SIGHUP.
const std::vector<EndingSignal>& EndingSignals();

/// A script for a TerminalSession that runs `command` after saving the
/// terminal settings (stty -g) to the file "before"; its status goes to
/// "status" and the settings after it to "after".
std::string RecordedRunScript(const std::string& command);

/// A RecordedRunScript that runs `command` (one word, or words quoted in
/// double quotes) as a process of its own, its number written to the file
/// "pid", so that a test can end it by a signal. The shell outlives a Ctrl-C
/// meant for the run and keeps its own messages off the screen.
std::string SignalledRunScript(const std::string& command);

/// Ends the run of a SignalledRunScript in `session`, whose files are in
/// `folder`, by `signal`, waits for the script to end, and checks that the
/// run ended by the signal and left the terminal with its settings as before
/// and scrolling over all its `rows` rows.
void ExpectEndedBySignalWithTheTerminalRestored(const TerminalSession& session,
                                                const EndingSignal& signal,
                                                const std::string& folder, int rows);

/// Shell commands that print `count` lines, "scroll line 1" to "scroll line
/// COUNT", the last one without a line end: printed on a terminal that
/// scrolls over all its rows, the last two stand on its two bottom rows.
std::string PrintLinesCommand(int count);

/// Polls `session` until its two bottom rows show the last two lines of a
/// PrintLinesCommand(count), or ten seconds pass; returns whether they did.
/// A scrolling region that leaves out the bottom row keeps them away from it.
bool BottomRowsShowPrintedLines(const TerminalSession& session, int count);

/// `text` in single quotes for the shell.
std::string ShellQuoted(const std::string& text);

}  // namespace testsupport

#endif  // KVL71_TESTS_SUPPORT_TERMINAL_SESSION_H_
