// Keys typed while kvl71 runs on a real terminal (tmux): the terminal does
// not echo them while the run's display is on the screen, so that they
// cannot push the cursor away from the row the display counts; they stay
// queued and reach the shell after the run, and the terminal's settings
// afterwards equal those before. The key prompt still discards what was
// typed before it. With standard output redirected the terminal is left as
// it is. The first listing is a FIFO, so the run waits for the test to write
// it while the keys are typed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child.h"
#include "support/terminal_session.h"

namespace {

using namespace testsupport;

const std::string kLabel = "Creating & Updating  ";

// True when `setting` (such as "-echo") is one of the words of `stty -a`.
bool HasSetting(const std::string& all_settings, const std::string& setting) {
  std::istringstream words(all_settings);
  for (std::string word; words >> word;) {
    if (!word.empty() && word.back() == ';') word.pop_back();
    if (word == setting) return true;
  }
  return false;
}

struct TypedKeysCase {
  const char* what;
  bool second_listing;             // DIR2 exists; without it the run fails there
  const char* redirection;         // of kvl71's standard streams
  bool prompt;                     // the run ends in the key prompt
  std::vector<std::string> shown;  // the screen when the run has ended
  const char* reaching_the_shell;  // the first line the shell reads afterwards
};

TEST(TypedKeys, AreNotShownDuringTheRunAndReachTheShellAfterIt) {
  const std::string first = kLabel + "DIR1\\.HED";
  // clang-format off
  const std::vector<TypedKeysCase> cases = {
      {"complete run", true, "", false,
       {first, kLabel + "DIR2\\.HED"}, "abc"},
      {"failed run, standard input redirected", false, " < /dev/null", false,
       {first, "", kFileNotFoundReport}, "abc"},
      // The prompt discards "abc"; "xyz" is typed after it, and the terminal
      // echoes it again.
      {"failed run with the key prompt", false, "", true,
       {first, "", kFileNotFoundReport, "", kKeyPrompt, "xyz"}, "xyz"},
      // No display: the terminal echoes as it always does.
      {"standard output redirected", true, " > out", false,
       {"abc"}, "abc"},
  };
  // clang-format on
  for (const TypedKeysCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir / "KVL.CFG", "2\r\nOne\r\nTwo\r\n");
    ASSERT_EQ(::mkfifo((dir / "DIR1").c_str(), 0644), 0);
    if (c.second_listing) WriteFile(dir / "DIR2", "B.ZIP            200\r\n");
    TerminalSession session(80, 25, dir.path(),
                            RecordedRunScript(Kvl71Binary() + c.redirection) +
                                "read -r typed\necho \"$typed\" > typed\n");
    session.Go();
    // Cleared, and waiting for the first listing.
    ASSERT_TRUE(session.WaitForScreen([](const Screen& s) { return ScreenIs(s, {}); }));
    ASSERT_TRUE(WaitForLine(dir / "before"));
    const bool on_the_display = std::string(c.redirection).find('>') == std::string::npos;
    if (on_the_display) {
      const std::string settings = session.Stty("-a");
      EXPECT_TRUE(HasSetting(settings, "-echo")) << settings;
      EXPECT_TRUE(HasSetting(settings, "-echonl")) << settings;
    } else {
      EXPECT_EQ(session.Stty("-g"), ReadFile(dir / "before"));
    }
    session.SendKeys("abc");
    session.SendKeys("Enter", false);
    // The terminal holds the typed line before the run goes on.
    ASSERT_TRUE(session.WaitForUnreadInput(4));
    WriteFile(dir / "DIR1", "A.ZIP            100\r\n");
    if (c.prompt) {
      ASSERT_TRUE(session.WaitForText(kKeyPrompt));
      std::this_thread::sleep_for(kLongerThanThePromptPause);
      ASSERT_TRUE(TypeKeyUntilWritten(session, "x", dir / "status"));
      ASSERT_TRUE(WaitForLine(dir / "after"));
      session.SendKeys("xyz");
      session.SendKeys("Enter", false);
    }
    ASSERT_TRUE(WaitForLine(dir / "typed"));
    EXPECT_EQ(ReadFile(dir / "status"), c.second_listing ? "0\n" : "53\n");
    EXPECT_EQ(ReadFile(dir / "after"), ReadFile(dir / "before"));
    EXPECT_EQ(ReadFile(dir / "typed"), std::string(c.reaching_the_shell) + "\n");
    EXPECT_TRUE(ScreenIs(session.Capture(), c.shown)) << Dump(session.Capture());
  }
}

// A run in the background of a shell with job control is not the terminal's
// foreground job: it leaves the settings alone, which it could change only by
// being stopped (SIGTTOU), and runs to its end.
TEST(TypedKeys, ABackgroundRunLeavesTheTerminalSettingsAlone) {
  TempDir dir;
  WriteFile(dir / "KVL.CFG", "1\r\nOne\r\n");
  WriteFile(dir / "DIR1", "A.ZIP            100\r\n");
  TerminalSession session(
      80, 25, dir.path(),
      "set -m\nexec 2> shell-messages\n" + RecordedRunScript(Kvl71Binary() + " & wait $!"));
  session.Go();
  ASSERT_TRUE(WaitForLine(dir / "after"));
  EXPECT_EQ(ReadFile(dir / "status"), "0\n");
  EXPECT_EQ(ReadFile(dir / "after"), ReadFile(dir / "before"));
  EXPECT_TRUE(ScreenIs(session.Capture(), {kLabel + "DIR1\\.HED"})) << Dump(session.Capture());
}

}  // namespace
