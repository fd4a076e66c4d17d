// The fatal error report and the key prompt on a real terminal (tmux): the
// prompt waits for a key typed after it appeared, only when standard input
// and output are both the terminal, and leaves the terminal settings as they
// were, also when a signal ends the wait; the run waiting there no longer
// holds the folder's lock.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/child.h"
#include "support/collection.h"
#include "support/report.h"
#include "support/terminal_session.h"

namespace {

using testsupport::Dump;
using testsupport::kFileNotFoundReport;
using testsupport::kKeyPrompt;
using testsupport::kLongerThanThePromptPause;
using testsupport::ReadFile;
using testsupport::RunOptions;
using testsupport::RunProgram;
using testsupport::ScreenIs;
using testsupport::TempDir;
using testsupport::TerminalSession;
using testsupport::TypeKeyUntilWritten;
using testsupport::WaitForLine;
using testsupport::WriteFile;

const std::string kLabel = "Creating & Updating  ";
const std::string kProbe = KVL71_CONSOLE_PROBE;
const std::string kTwoNames = " 'C:\\LISTS\\DIR1.HED' 'C:\\LISTS\\DIR2.HED'";

struct PromptCase {
  const char* what;
  std::string command;             // run in the session's folder
  std::vector<std::string> shown;  // the screen at the prompt
};

TEST(KeyPrompt, FatalRunWaitsForAKeyTypedAfterThePromptAndRestoresTheTerminal) {
  const std::vector<PromptCase> cases = {
      {"probe",
       kProbe + " --fail 53" + kTwoNames,
       {std::regex_replace(kLabel + "C:\\LISTS\\DIR1.HED", std::regex(R"([\\.&])"), R"(\$&)"),
        std::regex_replace(kLabel + "C:\\LISTS\\DIR2.HED", std::regex(R"([\\.&])"), R"(\$&)"), "",
        kFileNotFoundReport, "", kKeyPrompt}},
      // kvl71 itself, in a folder without KVL.CFG.
      {"kvl71", testsupport::Kvl71Binary(), {"", kFileNotFoundReport, "", kKeyPrompt}},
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
    ASSERT_TRUE(session.WaitForText(kKeyPrompt));
    EXPECT_TRUE(ScreenIs(session.Capture(), c.shown)) << Dump(session.Capture());
    std::this_thread::sleep_for(kLongerThanThePromptPause);
    EXPECT_FALSE(testsupport::FileExists(dir / "status"))
        << "the keys typed before the prompt ended the wait";
    ASSERT_TRUE(TypeKeyUntilWritten(session, "x", dir / "status"));
    EXPECT_EQ(ReadFile(dir / "status"), "53\n");
    ASSERT_TRUE(WaitForLine(dir / "after"));
    EXPECT_EQ(ReadFile(dir / "after"), ReadFile(dir / "before"));
    // The key is not echoed; the cursor stands on the row after the prompt.
    EXPECT_TRUE(ScreenIs(session.Capture(), c.shown)) << Dump(session.Capture());
    EXPECT_EQ(session.Format("#{cursor_x} #{cursor_y}"), "0 " + std::to_string(c.shown.size()));
    EXPECT_EQ(session.ScrollRegion(), "0 24");
  }
}

// A run at the prompt has closed every file: the next run in the folder
// (the nightly one, say) does its work meanwhile, without waiting.
TEST(KeyPrompt, ARunAtThePromptLetsTheNextRunInTheFolderGoOn) {
  TempDir dir;
  WriteFile(dir / "KVL.CFG", testsupport::SampleConfig({"First", "Second"}, ""));
  WriteFile(dir / "DIR1", testsupport::CrLfLines({testsupport::EntryLine("A.ZIP", 1000)}));
  TerminalSession session(80, 25, dir.path(),
                          testsupport::RecordedRunScript(testsupport::Kvl71Binary()));
  session.Go();
  ASSERT_TRUE(session.WaitForText(kKeyPrompt));  // DIR2 is missing
  ASSERT_FALSE(testsupport::FileExists(dir / "status"));

  WriteFile(dir / "DIR2", testsupport::CrLfLines({testsupport::EntryLine("B.ZIP", 2000)}));
  RunOptions in_the_folder;
  in_the_folder.cwd = dir.path();
  const testsupport::RunResult next =
      testsupport::RunShell("exec timeout 20 " + testsupport::Kvl71Binary(), in_the_folder);
  EXPECT_EQ(next.exit_status, 0) << "the run at the prompt held the lock";
  EXPECT_EQ(next.err, "");
  EXPECT_EQ(ReadFile(dir / "DIR2.HED").size(), 750u);
  EXPECT_FALSE(testsupport::FileExists(dir / "status")) << "the first run did not wait";

  ASSERT_TRUE(TypeKeyUntilWritten(session, "x", dir / "status"));
  EXPECT_EQ(ReadFile(dir / "status"), "53\n");
}

TEST(KeyPrompt, AFullWindowScrollsForTheReportAndThePromptAboveTheBlankBottomRow) {
  std::string names;
  for (int k = 1; k <= 20; ++k) names += " L" + std::to_string(k);
  TempDir dir;
  TerminalSession session(60, 15, dir.path(),
                          testsupport::RecordedRunScript(kProbe + " --fail 53" + names));
  session.Go();
  ASSERT_TRUE(session.WaitForText(kKeyPrompt));
  // Window rows 1..14: the last ten lines, the empty line, the report, the
  // empty line and the prompt; row 15 stays blank.
  std::vector<std::string> shown;
  for (int k = 11; k <= 20; ++k) shown.push_back(kLabel + "L" + std::to_string(k));
  shown.insert(shown.end(), {"", kFileNotFoundReport, "", kKeyPrompt});
  EXPECT_TRUE(ScreenIs(session.Capture(), shown)) << Dump(session.Capture());
  std::this_thread::sleep_for(kLongerThanThePromptPause);
  ASSERT_TRUE(TypeKeyUntilWritten(session, " ", dir / "after"));
  EXPECT_EQ(ReadFile(dir / "status"), "53\n");
  // The line end after the key scrolled the window once more.
  shown.erase(shown.begin());
  EXPECT_TRUE(ScreenIs(session.Capture(), shown)) << Dump(session.Capture());
  EXPECT_EQ(session.Format("#{cursor_x} #{cursor_y}"), "0 13");
  EXPECT_EQ(session.ScrollRegion(), "0 14");
}

TEST(KeyPrompt, NoPromptAndNoWaitWhenStandardInputIsRedirected) {
  TempDir dir;
  TerminalSession session(
      80, 25, dir.path(),
      testsupport::RecordedRunScript(kProbe + " --fail 53" + kTwoNames + " < /dev/null"));
  session.Go();
  ASSERT_TRUE(WaitForLine(dir / "status"));
  EXPECT_EQ(ReadFile(dir / "status"), "53\n");
  EXPECT_TRUE(ScreenIs(session.Capture(),
                       {kLabel + ".*DIR1\\.HED", kLabel + ".*DIR2\\.HED", "", kFileNotFoundReport}))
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
  const std::string progress = kLabel + name17 + "\r\n" + kLabel + "\r\n" + name60 + "\r\n";
  EXPECT_TRUE(testsupport::IsReportAfter(out, progress, "File not found"));
  EXPECT_TRUE(ScreenIs(session.Capture(), {})) << Dump(session.Capture());
}

TEST(KeyPrompt, ASignalDuringTheWaitRestoresTheTerminalAndEndsTheRunByTheSignal) {
  for (const testsupport::EndingSignal& c : testsupport::EndingSignals()) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    TerminalSession session(80, 25, dir.path(),
                            testsupport::SignalledRunScript(kProbe + " --fail 53 NAME"));
    session.Go();
    ASSERT_TRUE(session.WaitForText(kKeyPrompt));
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
