// Test support: a real terminal. A shell script runs in a detached tmux
// session of a fixed size, on a tmux server of its own (its socket in the
// session's folder); the test reads the
// screen, the cursor and the scrolling region, and types keys.
#ifndef KVL71_TESTS_SUPPORT_TERMINAL_SESSION_H_
#define KVL71_TESTS_SUPPORT_TERMINAL_SESSION_H_

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

/// What the screen shows before the script runs.
inline constexpr char kTextBeforeTheRun[] = "text before the run";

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

  /// A tmux format of the pane, e.g. "#{cursor_y}".
  std::string Format(const std::string& format) const;

 private:
  std::string Tmux(const std::string& arguments) const;

  std::string socket_;
  std::string cwd_;
};

/// Polls until `path` exists and holds a line end (a shell's `echo` done), or
/// `timeout` passes; returns whether it did.
bool WaitForLine(const std::string& path,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));

/// `text` in single quotes for the shell.
std::string ShellQuoted(const std::string& text);

}  // namespace testsupport

#endif  // KVL71_TESTS_SUPPORT_TERMINAL_SESSION_H_
