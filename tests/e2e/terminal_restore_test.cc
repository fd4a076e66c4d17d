// The terminal after the key prompt: kvl71 with no KVL.CFG in a real
// terminal (tmux) reports "File not found" and waits for a key with the
// terminal in a mode of its own. However the wait ends (a key, Ctrl-C,
// SIGTERM, SIGHUP), the terminal settings afterwards equal those before the
// run, as `stty -g` prints them.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/child.h"
#include "support/terminal_session.h"

namespace {

using namespace testsupport;

// The settings before the run, kvl71's pid (the inner sh execs it), its
// status and the settings after it. The script's own shell outlives a
// Ctrl-C meant for kvl71 (a trap, unlike an ignored signal, is not passed
// on to kvl71).
std::string RestoreScript() {
  return "trap : INT\n"
         "stty -g > before\n"
         "sh -c 'echo $$ > pid; exec " + Kvl71Binary() + "'\n"
         "echo $? > status\n"
         "stty -g > after\n";
}

std::string FirstLine(const std::string& path) {
  std::istringstream in(ReadFile(path));
  std::string line;
  std::getline(in, line);
  return line;
}

TEST(TerminalRestore, SettingsAfterThePromptEqualThoseBefore) {
  struct Case {
    const char* name;
    void (*end_wait)(const TerminalSession&, int pid);
  };
  const Case cases[] = {
      {"a key", [](const TerminalSession& s, int) { s.SendKeys("x"); }},
      {"Ctrl-C", [](const TerminalSession& s, int) { s.SendKeys("C-c", false); }},
      {"SIGTERM", [](const TerminalSession&, int pid) { kill(pid, SIGTERM); }},
      {"SIGHUP", [](const TerminalSession&, int pid) { kill(pid, SIGHUP); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TerminalSession session(80, 25, dir.path(), RestoreScript());
    session.Go();
    ASSERT_TRUE(session.WaitForText("Hit any key to return to system"));
    ASSERT_TRUE(WaitForLine(dir / "before"));
    ASSERT_TRUE(WaitForLine(dir / "pid"));
    const std::string before = FirstLine(dir / "before");
    // While it waits, the terminal is in the prompt's own mode.
    EXPECT_NE(session.Stty("-g"), before + "\n");
    // Keys typed in the prompt's short pause are discarded, so a key that
    // arrived there is typed again.
    const int pid = std::stoi(FirstLine(dir / "pid"));
    bool ended = false;
    for (int attempt = 0; attempt < 20 && !ended; ++attempt) {
      c.end_wait(session, pid);
      ended = WaitForLine(dir / "after", std::chrono::milliseconds(500));
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(FirstLine(dir / "after"), before);
    const std::string status = FirstLine(dir / "status");
    if (std::string(c.name) == "a key") {
      EXPECT_EQ(status, "53");
    }
    EXPECT_FALSE(status.empty());
    EXPECT_FALSE(FileExists(dir / "COUNT"));
  }
}

}  // namespace
