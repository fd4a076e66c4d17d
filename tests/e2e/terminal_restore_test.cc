// The terminal kvl71 gives back, in a real terminal (tmux) under sh.
//
// After the key prompt: kvl71 with no KVL.CFG reports "File not found" and
// waits for a key with the terminal in a mode of its own. However the wait
// ends (a key, Ctrl-C, SIGTERM, SIGHUP), the terminal settings afterwards
// equal those before the run, as `stty -g` prints them.
//
// At a stop: a run stopped by Ctrl-Z while it waits (for a listing that is a
// FIFO, or at the key prompt) gives the shell the terminal with its settings
// as before and scrolling over all its rows, and keeps it so when it is then
// killed; brought back with `fg` it sets the terminal up again and ends as it
// would have.
//
// After a resize: an ending signal leaves the terminal scrolling over all the
// rows it has then.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/child.h"
#include "support/terminal_session.h"

namespace {

using namespace testsupport;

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
    TerminalSession session(80, 25, dir.path(), SignalledRunScript(Kvl71Binary()));
    session.Go();
    ASSERT_TRUE(session.WaitForText(kKeyPrompt));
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

const std::string kLabel = "Creating & Updating  ";

// A collection of one listing, a FIFO that nobody writes yet: the run waits
// to open it with the screen cleared and its scrolling region set.
void MakeWaitingCollection(const TempDir& dir) {
  WriteFile(dir / "KVL.CFG", "1\r\nOne\r\n");
  ASSERT_EQ(::mkfifo((dir / "DIR1").c_str(), 0644), 0);
}

// Writes the listing the run waits for, and closes it.
void WriteTheListing(const TempDir& dir) {
  std::ofstream listing(dir / "DIR1", std::ios::binary);
  listing << "A.ZIP            100\r\n";
}

// A shell with job control runs kvl71 as its job (its process id written to
// "pid"), after saving the settings to "before". Once the job stops, its
// status goes to "stopped" and the settings to "after-stop", and the shell
// waits for GoOnWith to give it its next commands. Its own messages stay off
// the screen.
std::string StopScript() {
  const std::string job = "sh -c 'echo $$ > pid; exec " + Kvl71Binary() + "'\n";
  return "set -m\nexec 2> shell-messages\nstty -g > before\n" + job +
         "echo $? > stopped\nstty -g > after-stop\n"
         "while [ ! -e next ]; do sleep 0.05; done\n. ./next\n";
}

// Lets the shell of a StopScript in `dir` go on with `commands`.
void GoOnWith(const TempDir& dir, const std::string& commands) {
  WriteFile(dir / "next.part", commands + "\n");
  ASSERT_EQ(std::rename((dir / "next.part").c_str(), (dir / "next").c_str()), 0);
}

// Types Ctrl-Z and checks that the job stopped and left the terminal with
// its settings as before and scrolling over all its `rows` rows.
void StopAndExpectTheTerminalGivenBack(const TerminalSession& session, const TempDir& dir,
                                       int rows) {
  session.SendKeys("C-z", false);
  ASSERT_TRUE(WaitForLine(dir / "after-stop"));
  EXPECT_EQ(FirstLine(dir / "stopped"), std::to_string(128 + SIGTSTP));
  EXPECT_EQ(ReadFile(dir / "after-stop"), ReadFile(dir / "before"));
  EXPECT_EQ(session.ScrollRegion(), "0 " + std::to_string(rows - 1));
}

// True once process `pid` has ended (a zombie, or gone), polled for ten
// seconds at most.
bool WaitUntilEnded(int pid) {
  const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
  return PollUntil([&stat] {
    const std::string line = FileExists(stat) ? FirstLine(stat) : "";
    const std::size_t name_end = line.rfind(')');
    return line.empty() || (name_end != std::string::npos && line.compare(name_end, 3, ") Z") == 0);
  });
}

TEST(TerminalRestore, RunStoppedByCtrlZAndKilledLeavesTheTerminalAsBefore) {
  struct Case {
    const char* what;
    int rows;          // the pane's rows at the start
    int resized_rows;  // its rows from before the stop on
  };
  for (const Case c : {Case{"10 rows", 10, 10}, Case{"made taller", 10, 16}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    MakeWaitingCollection(dir);
    TerminalSession session(80, c.rows, dir.path(), StopScript());
    session.Go();
    ASSERT_TRUE(session.WaitForScrollRegion("0 " + std::to_string(c.rows - 2)));
    ASSERT_TRUE(WaitForLine(dir / "pid"));
    ASSERT_NE(session.Stty("-g"), ReadFile(dir / "before"));
    if (c.resized_rows != c.rows) {
      session.Resize(80, c.resized_rows);
      ASSERT_TRUE(session.WaitForFormat("#{pane_height}", std::to_string(c.resized_rows)));
    }
    StopAndExpectTheTerminalGivenBack(session, dir, c.resized_rows);
    const int lines = c.resized_rows + 4;
    GoOnWith(dir, "kill -9 %1\nstty -g > after\n" + testsupport::PrintLinesCommand(lines));
    ASSERT_TRUE(WaitForLine(dir / "after"));
    EXPECT_TRUE(WaitUntilEnded(std::stoi(FirstLine(dir / "pid"))));
    EXPECT_EQ(ReadFile(dir / "after"), ReadFile(dir / "before"));
    EXPECT_TRUE(testsupport::BottomRowsShowPrintedLines(session, lines))
        << testsupport::Dump(session.Capture());
    EXPECT_EQ(session.ScrollRegion(), "0 " + std::to_string(c.resized_rows - 1));
  }
}

TEST(TerminalRestore, RunStoppedByCtrlZGoesOnAfterFgAndEndsAsItWould) {
  TempDir dir;
  MakeWaitingCollection(dir);
  TerminalSession session(80, 10, dir.path(), StopScript());
  session.Go();
  ASSERT_TRUE(session.WaitForScrollRegion("0 8"));
  ASSERT_TRUE(WaitForLine(dir / "pid"));
  const std::string during = session.Stty("-g");
  ASSERT_NE(during, ReadFile(dir / "before"));
  StopAndExpectTheTerminalGivenBack(session, dir, 10);
  GoOnWith(dir, "fg\necho $? > status\nstty -g > after\n");
  // Set up again as before the stop: the window, the echo off.
  ASSERT_TRUE(session.WaitForScrollRegion("0 8"));
  EXPECT_EQ(session.Stty("-g"), during);
  WriteTheListing(dir);
  ASSERT_TRUE(WaitForLine(dir / "after"));
  EXPECT_EQ(FirstLine(dir / "status"), "0");
  EXPECT_EQ(ReadFile(dir / "after"), ReadFile(dir / "before"));
  EXPECT_EQ(ReadFile(dir / "DIR1.HED").size(), 750u);
  // What the shell wrote meanwhile is gone; the progress line stands where
  // the run would have written it.
  testsupport::Screen expected(10);
  expected[0] = kLabel + "DIR1.HED";
  EXPECT_EQ(session.Capture(), expected) << testsupport::Dump(session.Capture());
  EXPECT_EQ(session.ScrollRegion(), "0 9");
  EXPECT_EQ(session.Format("#{cursor_x} #{cursor_y}"), "0 1");
}

TEST(TerminalRestore, RunStoppedByCtrlZAtTheKeyPromptWaitsForAKeyAgainAfterFg) {
  TempDir dir;  // no KVL.CFG: the run fails and waits at the prompt
  TerminalSession session(80, 25, dir.path(), StopScript());
  session.Go();
  ASSERT_TRUE(session.WaitForText(kKeyPrompt));
  const std::string at_prompt = session.Stty("-g");
  ASSERT_TRUE(WaitForLine(dir / "before"));
  ASSERT_NE(at_prompt, ReadFile(dir / "before"));
  StopAndExpectTheTerminalGivenBack(session, dir, 25);
  GoOnWith(dir, "fg\necho $? > status\nstty -g > after\n");
  // Back in the prompt's own mode, in which any key counts.
  ASSERT_TRUE(session.WaitForScrollRegion("0 23"));
  EXPECT_EQ(session.Stty("-g"), at_prompt);
  ASSERT_TRUE(testsupport::TypeKeyUntilWritten(session, "x", dir / "after"));
  EXPECT_EQ(FirstLine(dir / "status"), "53");
  EXPECT_EQ(ReadFile(dir / "after"), ReadFile(dir / "before"));
  EXPECT_EQ(session.ScrollRegion(), "0 24");
}

// Made taller from 24 to 40 rows while it waits for its listing, the run
// ended by a signal leaves the terminal scrolling over all 40, whatever the
// terminal type.
TEST(TerminalRestore, SignalAfterAResizeLeavesTheTerminalScrollingOverItsNewHeight) {
  for (const char* term : {"", "xterm-256color", "kvl71-unknown-type"}) {
    for (const EndingSignal& signal : EndingSignals()) {
      SCOPED_TRACE(std::string(term) + " " + signal.what);
      TempDir dir;
      MakeWaitingCollection(dir);
      const std::string run =
          *term == '\0' ? Kvl71Binary() : "env TERM=" + std::string(term) + " " + Kvl71Binary();
      constexpr int kLines = 44;
      TerminalSession session(80, 24, dir.path(),
                              SignalledRunScript(run) + PrintLinesCommand(kLines));
      session.Go();
      ASSERT_TRUE(session.WaitForScrollRegion("0 22"));
      ASSERT_TRUE(WaitForLine(dir / "pid"));
      session.Resize(80, 40);
      ASSERT_TRUE(session.WaitForFormat("#{pane_height}", "40"));
      ExpectEndedBySignalWithTheTerminalRestored(session, signal, dir.path(), 40);
      EXPECT_TRUE(BottomRowsShowPrintedLines(session, kLines)) << Dump(session.Capture());
    }
  }
}

}  // namespace
