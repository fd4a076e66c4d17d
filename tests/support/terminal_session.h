// Test support: running a shell command line in a real terminal (a detached
// tmux pane of 80 x 25 on a tmux server of its own) and reading back what
// the terminal shows.
#ifndef KVL71_TESTS_SUPPORT_TERMINAL_SESSION_H_
#define KVL71_TESTS_SUPPORT_TERMINAL_SESSION_H_

#include <string>

namespace testsupport {

struct PaneCapture {
  std::string text;     // the pane's lines, "\n" after each
  std::string escaped;  // the same with the terminal's colours as SGR sequences
};

/// Runs `command` with sh in a fresh 80 x 25 terminal, waits until it has
/// ended (at most ten seconds) and returns what the terminal shows then.
PaneCapture RunInTerminal(const std::string& command);

}  // namespace testsupport

#endif  // KVL71_TESTS_SUPPORT_TERMINAL_SESSION_H_
