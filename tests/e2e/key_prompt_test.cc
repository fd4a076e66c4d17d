// The fatal error report and the key prompt on a real terminal (tmux): the
// prompt waits for a key typed after it appeared, only when standard input
// and output are both the terminal, and leaves the terminal settings as they
// were, also when a signal ends the wait.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/child.h"
#include "support/terminal_session.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunOptions;
using testsupport::RunProgram;
using testsupport::Screen;
using testsupport::TempDir;
using testsupport::TerminalSession;
using testsupport::WaitForLine;
using testsupport::WriteFile;

const std::string kLabel = "Creating & Updating  ";
const std::string kPrompt = "Hit any key to return to system";
const std::string kReport =
    "File not found in module KVL71    at address [0-9A-F]{4}:[0-9A-F]{4}";
const std::string kProbe = KVL71_CONSOLE_PROBE;
const std::string kTwoNames = " 'C:\\LISTS\\DIR1.HED' 'C:\\LISTS\\DIR2.HED'";

// Longer than the prompt's pause before it discards typed keys.
constexpr std::chrono::milliseconds kLongerThanThePause{700};

// True when `screen` starts with `rows`, a row matching as a regular
// expression, and holds nothing below them.
bool ScreenIs(const Screen& screen, const std::vector<std::string>& rows) {
  for (std::size_t i = 0; i < screen.size(); ++i) {
    const std::string expected = i < rows.size() ? rows[i] : "";
    if (!std::regex_match(screen[i], std::regex(expected))) return false;
  }
  return screen.size() >= rows.size();
}

// Types `key` until the run's shell has written `path`: a key that a busy
// machine delivers while the prompt still pauses is discarded, and is typed
// again.
bool TypeKeyUntilWritten(const TerminalSession& session, const std::string& key,
                         const std::string& path) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    session.SendKeys(key);
    if (WaitForLine(path, std::chrono::seconds(2))) return true;
  }
  return false;
}

std::string Dump(const Screen& screen) {
  std::string all;
  for (const std::string& row : screen) all += "|" + row + "\n";
  return all;
}

struct PromptCase {
  const char* what;
  std::string command;             // run in the session's folder
  std::vector<std::string> shown;  // the screen at the prompt
};

TEST(KeyPrompt, FatalRunWaitsForAKeyTypedAfterThePromptAndRestoresTheTerminal) {
  const std::vector<PromptCase> cases = {
      {"probe", kProbe + " --fail 53" + kTwoNames,
       {std::regex_replace(kLabel + "C:\\LISTS\\DIR1.HED", std::regex(R"([\\.&])"), R"(\$&)"),
        std::regex_replace(kLabel + "C:\\LISTS\\DIR2.HED", std::regex(R"([\\.&])"), R"(\$&)"),
        "", kReport, "", kPrompt}},
      // kvl71 itself, in a folder without KVL.CFG.
      {"kvl71", testsupport::Kvl71Binary(), {"", kReport, "", kPrompt}},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    TerminalSession session(80, 25, dir.path(), testsupport::RecordedRunScript(c.command));
    // Typed before the run starts: the terminal holds them for whoever reads.
    session.SendKeys("abc");
    session.SendKeys("Enter", false);
    ASSERT_TRUE(session.WaitForText("abc"));
    session.Go();
    ASSERT_TRUE(session.WaitForText(kPrompt));
    EXPECT_TRUE(ScreenIs(session.Capture(), c.shown)) << Dump(session.Capture());
    std::this_thread::sleep_for(kLongerThanThePause);
    EXPECT_FALSE(testsupport::FileExists(dir / "status"))
        << "the keys typed before the prompt ended the wait";
    ASSERT_TRUE(TypeKeyUntilWritten(session, "x", dir / "status"));
    EXPECT_EQ(ReadFile(dir / "status"), "53\n");
    ASSERT_TRUE(WaitForLine(dir / "after"));
    EXPECT_EQ(ReadFile(dir / "after"), ReadFile(dir / "before"));
    // The key is not echoed; the cursor stands on the row after the prompt.
    EXPECT_TRUE(ScreenIs(session.Capture(), c.shown)) << Dump(session.Capture());
    EXPECT_EQ(session.Format("#{cursor_x} #{cursor_y}"),
              "0 " + std::to_string(c.shown.size()));
    EXPECT_EQ(session.Format("#{scroll_region_upper} #{scroll_region_lower}"), "0 24");
  }
}

TEST(KeyPrompt, AFullWindowScrollsForTheReportAndThePromptAboveTheBlankBottomRow) {
  std::string names;
  for (int k = 1; k <= 20; ++k) names += " L" + std::to_string(k);
  TempDir dir;
  TerminalSession session(60, 15, dir.path(), testsupport::RecordedRunScript(kProbe + " --fail 53" + names));
  session.Go();
  ASSERT_TRUE(session.WaitForText(kPrompt));
  // Window rows 1..14: the last ten lines, the empty line, the report, the
  // empty line and the prompt; row 15 stays blank.
  std::vector<std::string> shown;
  for (int k = 11; k <= 20; ++k) shown.push_back(kLabel + "L" + std::to_string(k));
  shown.insert(shown.end(), {"", kReport, "", kPrompt});
  EXPECT_TRUE(ScreenIs(session.Capture(), shown)) << Dump(session.Capture());
  std::this_thread::sleep_for(kLongerThanThePause);
  ASSERT_TRUE(TypeKeyUntilWritten(session, " ", dir / "after"));
  EXPECT_EQ(ReadFile(dir / "status"), "53\n");
  // The line end after the key scrolled the window once more.
  shown.erase(shown.begin());
  EXPECT_TRUE(ScreenIs(session.Capture(), shown)) << Dump(session.Capture());
  EXPECT_EQ(session.Format("#{cursor_x} #{cursor_y}"), "0 13");
  EXPECT_EQ(session.Format("#{scroll_region_upper} #{scroll_region_lower}"), "0 14");
}

TEST(KeyPrompt, NoPromptAndNoWaitWhenStandardInputIsRedirected) {
  TempDir dir;
  TerminalSession session(80, 25, dir.path(),
                          testsupport::RecordedRunScript(kProbe + " --fail 53" + kTwoNames + " < /dev/null"));
  session.Go();
  ASSERT_TRUE(WaitForLine(dir / "status"));
  EXPECT_EQ(ReadFile(dir / "status"), "53\n");
  EXPECT_TRUE(ScreenIs(session.Capture(),
                       {kLabel + ".*DIR1\\.HED", kLabel + ".*DIR2\\.HED", "", kReport}))
      << Dump(session.Capture());
}

TEST(KeyPrompt, StandardOutputRedirectedToAFileGetsTheReportAndTheScreenOnlyTheClear) {
  TempDir dir;
  const std::string name17 = "C:\\LISTS\\DIR1.HED";
  const std::string name60(60, 'S');
  TerminalSession session(
      80, 25, dir.path(),
      testsupport::RecordedRunScript(kProbe + " --fail 53 '" + name17 + "' " + name60 + " > out"));
  session.Go();
  ASSERT_TRUE(WaitForLine(dir / "status"));
  EXPECT_EQ(ReadFile(dir / "status"), "53\n");
  const std::string out = ReadFile(dir / "out");
  const std::string progress =
      kLabel + name17 + "\r\n" + kLabel + "\r\n" + name60 + "\r\n";
  ASSERT_EQ(out.substr(0, progress.size()), progress);
  EXPECT_TRUE(std::regex_match(out.substr(progress.size()),
                               std::regex("\r\n" + kReport + "\r\n")))
      << out;
  EXPECT_TRUE(ScreenIs(session.Capture(), {})) << Dump(session.Capture());
}

TEST(KeyPrompt, ASignalDuringTheWaitRestoresTheTerminalAndEndsTheRunByTheSignal) {
  for (const testsupport::EndingSignal& c : testsupport::EndingSignals()) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    TerminalSession session(
        80, 25, dir.path(), testsupport::SignalledRunScript(kProbe + " --fail 53 NAME"));
    session.Go();
    ASSERT_TRUE(session.WaitForText(kPrompt));
    ASSERT_TRUE(WaitForLine(dir / "pid"));
    testsupport::ExpectEndedBySignalWithTheTerminalRestored(session, c, dir.path(), 25);
    EXPECT_EQ(session.Format("#{cursor_x} #{cursor_y}"), "0 5");
  }
}

TEST(KeyPrompt, ExitStatusIsZeroForACompleteRunAndTheErrorNumberForAFailedOne) {
  for (const int code : {0, 53, 61, 76}) {
    SCOPED_TRACE(code);
    RunOptions options;
    if (code != 0) options.args = {"--fail", std::to_string(code)};
    options.args.push_back("NAME");
    const auto result = RunProgram(kProbe, options);
    EXPECT_EQ(result.exit_status, code);
    EXPECT_EQ(result.out.substr(0, kLabel.size() + 6), kLabel + "NAME\r\n");
    EXPECT_EQ(result.out.size() > kLabel.size() + 6, code != 0) << result.out;
  }
}

}  // namespace
