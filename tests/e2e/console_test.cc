// The console on a real terminal (tmux) and on a redirected standard output:
// the clear, the fit rule, full rows, wrapping, scrolling within rows 1 ..
// H-1, and the terminal left usable at the end of the run, also when a
// signal ends it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/terminal_session.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunOptions;
using testsupport::RunProgram;
using testsupport::Screen;
using testsupport::ShellQuoted;
using testsupport::TempDir;
using testsupport::TerminalSession;
using testsupport::WaitForLine;

const std::string kLabel = "Creating & Updating  ";

// A name of `length` characters made of `fill`.
std::string NameOf(std::size_t length, char fill) { return std::string(length, fill); }

// The probe's command line for `names`, its status written to "status".
std::string ProbeScript(const std::vector<std::string>& names, const std::string& term = "") {
  std::string script = term.empty() ? "" : "TERM=" + term + " ";
  script += KVL71_CONSOLE_PROBE;
  for (const std::string& name : names) script += " " + ShellQuoted(name);
  return script + "\necho $? > status\n";
}

// A screen of `height` rows: the given rows first, the rest empty; blanks at
// the ends of rows do not show.
Screen ScreenOf(std::vector<std::string> rows, int height) {
  rows.resize(static_cast<std::size_t>(height));
  for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
  return rows;
}

struct LayoutCase {
  const char* what;
  int columns;
  int rows;
  const char* term;  // "" for the session's own terminal type
  std::vector<std::string> names;
  std::vector<std::string> expected;  // the screen's rows from the top
};

std::vector<LayoutCase> LayoutCases() {
  const std::string p = "C:\\LISTS\\DIR1.HED";
  const std::vector<std::string> names80 = {p, NameOf(59, 'N'), NameOf(60, 'S'), NameOf(100, 'H'),
                                            "X"};
  const std::vector<std::string> screen80 = {
      kLabel + p, kLabel + NameOf(59, 'N'), kLabel,          NameOf(60, 'S'),
      kLabel,     NameOf(80, 'H'),          NameOf(20, 'H'), kLabel + "X"};
  return {
      {"80x25", 80, 25, "", names80, screen80},
      // An entry with its own controls for the terminal's line wrapping.
      {"80x25 xterm", 80, 25, "xterm-256color", names80, screen80},
      // A terminal type terminfo does not know gets the ANSI sequences.
      {"80x25 unknown terminal type", 80, 25, "kvl71-unknown-type", names80, screen80},
      {"100x30",
       100,
       30,
       "",
       {NameOf(79, 'A'), NameOf(80, 'B'), NameOf(150, 'C')},
       {kLabel + NameOf(79, 'A'), kLabel, NameOf(80, 'B'), kLabel, NameOf(100, 'C'),
        NameOf(50, 'C')}},
  };
}

TEST(Console, LinesBreakByTheFitRuleAndFullRowsOnATerminal) {
  for (const LayoutCase& c : LayoutCases()) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    TerminalSession session(c.columns, c.rows, dir.path(), ProbeScript(c.names, c.term));
    session.Go();
    ASSERT_TRUE(WaitForLine(dir / "status"));
    EXPECT_EQ(ReadFile(dir / "status"), "0\n");
    // The clear took the text that stood before the run.
    EXPECT_EQ(session.Capture(), ScreenOf(c.expected, c.rows));
    // Left usable: the whole screen scrolls again, and the cursor stands at
    // the start of the row after the last line.
    EXPECT_EQ(session.ScrollRegion(), "0 " + std::to_string(c.rows - 1));
    EXPECT_EQ(session.Format("#{cursor_x} #{cursor_y}"), "0 " + std::to_string(c.expected.size()));
  }
}

TEST(Console, MoreLinesThanTheWindowHasRowsScrollItAndKeepTheBottomRowBlank) {
  for (const int rows : {25, 15}) {
    SCOPED_TRACE(rows);
    const int window = rows - 1;
    std::vector<std::string> names;
    for (int k = 1; k <= window + 6; ++k) names.push_back("L" + std::to_string(k));
    TempDir dir;
    TerminalSession session(80, rows, dir.path(), ProbeScript(names));
    session.Go();
    ASSERT_TRUE(WaitForLine(dir / "status"));
    // The last line end scrolled too: the window's bottom row is empty, and
    // the rows above it hold the last window-1 lines.
    std::vector<std::string> expected;
    for (int k = 8; k <= window + 6; ++k) expected.push_back(kLabel + "L" + std::to_string(k));
    EXPECT_EQ(session.Capture(), ScreenOf(expected, rows));
    EXPECT_EQ(session.Format("#{cursor_x} #{cursor_y}"), "0 " + std::to_string(window - 1));
  }
}

TEST(Console, ATerminalThatCannotPlaceItsCursorGetsTheTextsAsAStream) {
  TempDir dir;
  TerminalSession session(80, 25, dir.path(),
                          ProbeScript({"A", NameOf(60, 'S'), NameOf(100, 'H')}, "dumb"));
  session.Go();
  ASSERT_TRUE(WaitForLine(dir / "status"));
  EXPECT_EQ(ReadFile(dir / "status"), "0\n");
  // Nothing to clear with; the terminal breaks the 100 characters itself.
  EXPECT_EQ(session.Capture(), ScreenOf({testsupport::kTextBeforeTheRun, kLabel + "A", kLabel,
                                         NameOf(60, 'S'), kLabel, NameOf(80, 'H'), NameOf(20, 'H')},
                                        25));
}

// A terminal type that can place its cursor but has no scrolling region
// (ansi) cannot keep a window above the bottom row: it is cleared and then
// written as a stream, so that no line is written over another.
TEST(Console, ATerminalWithoutAScrollingRegionGetsTheTextsAsAStreamAfterTheClear) {
  std::vector<std::string> names;
  std::vector<std::string> expected;
  for (int k = 1; k <= 12; ++k) {
    names.push_back("L" + std::to_string(k));
    // Twelve lines and the cursor's row on ten rows: the first three scrolled
    // off the top.
    if (k >= 4) expected.push_back(kLabel + names.back());
  }
  TempDir dir;
  TerminalSession session(80, 10, dir.path(), ProbeScript(names, "ansi"));
  session.Go();
  ASSERT_TRUE(WaitForLine(dir / "status"));
  EXPECT_EQ(ReadFile(dir / "status"), "0\n");
  EXPECT_EQ(session.Capture(), ScreenOf(expected, 10));
  EXPECT_EQ(session.ScrollRegion(), "0 9");
}

// A terminal of two rows leaves a window of one, and terminals take no
// scrolling region of one row: the lines go out as a stream after the clear,
// and none is written over another.
TEST(Console, ATerminalOfTwoRowsGetsTheTextsAsAStreamAfterTheClear) {
  TempDir dir;
  TerminalSession session(80, 2, dir.path(), ProbeScript({"L1", "L2", "L3"}));
  session.Go();
  ASSERT_TRUE(WaitForLine(dir / "status"));
  EXPECT_EQ(ReadFile(dir / "status"), "0\n");
  EXPECT_EQ(session.Capture(), ScreenOf({kLabel + "L3"}, 2));
}

TEST(Console, RedirectedOutputGetsTheTextsAsTheyAreAndCrLf) {
  const std::string p = "C:\\LISTS\\DIR1.HED";
  RunOptions options;
  options.args = {p, NameOf(59, 'N'), NameOf(60, 'S'), NameOf(100, 'H')};
  const auto result = RunProgram(KVL71_CONSOLE_PROBE, options);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, kLabel + p + "\r\n" + kLabel + NameOf(59, 'N') + "\r\n" + kLabel + "\r\n" +
                            NameOf(60, 'S') + "\r\n" + kLabel + "\r\n" + NameOf(100, 'H') + "\r\n");
  EXPECT_EQ(result.err, "");
}

TEST(Console, RedirectedOutputOnATerminalOnlyClearsTheScreen) {
  TempDir dir;
  TerminalSession session(80, 25, dir.path(),
                          std::string(KVL71_CONSOLE_PROBE) + " NAME > out\necho $? > status\n");
  session.Go();
  ASSERT_TRUE(WaitForLine(dir / "status"));
  EXPECT_EQ(ReadFile(dir / "status"), "0\n");
  EXPECT_EQ(ReadFile(dir / "out"), kLabel + "NAME\r\n");
  EXPECT_EQ(session.Capture(), ScreenOf({}, 25));
  EXPECT_EQ(session.ScrollRegion(), "0 24");
}

// kvl71 stopped by a signal while it waits to open a listing (a FIFO that
// nobody writes), its terminal not echoing: the terminal scrolls over its
// whole height again, gets its settings back, and the run ends by the signal.
TEST(Console, ASignalDuringTheRunGivesTheTerminalItsWholeHeightBack) {
  for (const testsupport::EndingSignal& c : testsupport::EndingSignals()) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    testsupport::WriteFile(dir / "KVL.CFG", "1\r\nOne\r\n");
    ASSERT_EQ(::mkfifo((dir / "DIR1").c_str(), 0644), 0);
    TerminalSession session(80, 25, dir.path(),
                            testsupport::SignalledRunScript(testsupport::Kvl71Binary()));
    session.Go();
    ASSERT_TRUE(WaitForLine(dir / "pid"));
    // Cleared: the window is set, and the run goes on to wait for the FIFO.
    ASSERT_TRUE(session.WaitForScreen([](const Screen& s) { return s == ScreenOf({}, 25); }));
    ASSERT_EQ(session.ScrollRegion(), "0 23");
    ASSERT_TRUE(WaitForLine(dir / "before"));
    ASSERT_NE(session.Stty("-g"), ReadFile(dir / "before"));
    testsupport::ExpectEndedBySignalWithTheTerminalRestored(session, c, dir.path(), 25);
    // Nothing echoed, not even the "^C" of a typed Ctrl-C: the screen stays
    // clear and the cursor on the top row.
    EXPECT_EQ(session.Capture(), ScreenOf({}, 25));
    EXPECT_EQ(session.Format("#{cursor_x} #{cursor_y}"), "0 0");
  }
}

// A terminal made taller while kvl71 runs (here while it waits for its second
// listing, a FIFO) scrolls over its whole new height after the run.
TEST(Console, ATerminalMadeTallerDuringTheRunScrollsWholeAfterIt) {
  TempDir dir;
  testsupport::WriteFile(dir / "KVL.CFG", "2\r\nOne\r\nTwo\r\n");
  testsupport::WriteFile(dir / "DIR1", "A.ZIP            100\r\n");
  ASSERT_EQ(::mkfifo((dir / "DIR2").c_str(), 0644), 0);
  TerminalSession session(80, 10, dir.path(), testsupport::Kvl71Binary() + "\necho $? > status\n");
  session.Go();
  ASSERT_TRUE(session.WaitForText(kLabel + "DIR1.HED"));
  session.Resize(80, 20);
  {
    std::ofstream listing(dir / "DIR2", std::ios::binary);  // waits for the run
    listing << "B.ZIP            200\r\n";
  }
  ASSERT_TRUE(WaitForLine(dir / "status"));
  EXPECT_EQ(ReadFile(dir / "status"), "0\n");
  EXPECT_EQ(session.ScrollRegion(), "0 19");
}

}  // namespace
