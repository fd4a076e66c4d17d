// kvl71's command line: --help and --version are answered without a run,
// any other argument is refused; neither reads, writes or clears anything.
// The answers of kvl71 and hedview follow the same conventions: --version
// gives the version, the copyright and the licence, and an answer that
// standard output does not take ends with status 1 and the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/collection.h"
#include "support/terminal_session.h"

namespace {

using namespace testsupport;

// Every file under `root` with its content.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    files[entry.path().string()] = entry.is_regular_file() ? ReadFile(entry.path()) : "<dir>";
  }
  return files;
}

// A collection of one listing that a run would write a header and COUNT for.
void WriteCollection(const TempDir& dir) {
  WriteFile(dir / "KVL.CFG", SampleConfig({"Communications programs"}, ""));
  WriteFile(dir / "DIR1", CrLfLines({EntryLine("ARCHIVE1.ZIP", 1234)}));
}

RunResult RunWith(const TempDir& dir, const std::vector<std::string>& args) {
  RunOptions options;
  options.cwd = dir.path();
  options.args = args;
  return RunKvl71(options);
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputAndTouchNothing) {
  TempDir dir;
  WriteCollection(dir);
  const auto before = Snapshot(dir.path());

  const RunResult version = RunWith(dir, {"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out.rfind(std::string("kvl71 ") + KVL71_VERSION + "\n", 0), 0u) << version.out;
  EXPECT_EQ(version.err, "");

  const RunResult help = RunWith(dir, {"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_EQ(help.err, "");
  for (const char* says : {"Usage: kvl71", "KVL.CFG", "current folder", "--check", "man kvl71"}) {
    EXPECT_NE(help.out.find(says), std::string::npos) << says;
  }
  EXPECT_EQ(Snapshot(dir.path()), before);

  // The same folder without arguments is a run: the header and COUNT appear.
  ASSERT_EQ(RunWith(dir, {}).exit_status, 0);
  EXPECT_TRUE(FileExists(dir / "DIR1.HED"));
  EXPECT_TRUE(FileExists(dir / "COUNT"));
}

TEST(CommandLine, AnyOtherArgumentIsAUsageErrorWithStatusTwo) {
  TempDir dir;
  WriteCollection(dir);
  const auto before = Snapshot(dir.path());
  const std::vector<std::vector<std::string>> cases = {
      {"x"},      {"-h"},     {"--HELP"},           {"--version=2"},       {""},
      {"--"},     {"KVL.CFG"}, {"--help", "x"},     {"--version", "--help"}, {"x", "--help"},
      {"--check", "x"}, {"--check", "--check"}, {"x", "--check"}, {"--CHECK"}, {"-c"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    const RunResult result = RunWith(dir, args);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.out, "");
    ASSERT_FALSE(result.err.empty());
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
    EXPECT_NE(result.err.find("usage: kvl71 [--help | --version | --check]"), std::string::npos);
  }
  // It names the argument that is not understood.
  EXPECT_NE(RunWith(dir, {"--help", "extra"}).err.find("'extra'"), std::string::npos);
  EXPECT_EQ(Snapshot(dir.path()), before);
}

// The three lines of a --version answer: the program's own line, then the
// copyright that LICENSE and the package's copyright file hold, then the
// licence.
TEST(CommandLine, BothProgramsGiveVersionCopyrightAndLicence) {
  const std::string source = KVL71_SOURCE_DIR;
  const std::string license = ReadFile(source + "/LICENSE");
  const std::string copyright_file = ReadFile(source + "/debian/copyright");
  const struct {
    std::string program;
    std::string first_line;
  } programs[] = {
      {Kvl71Binary(), std::string("kvl71 ") + KVL71_VERSION},
      {HEDVIEW_BINARY, std::string("hedview (kvl71) ") + KVL71_VERSION},
  };
  for (const auto& p : programs) {
    SCOPED_TRACE(p.program);
    RunOptions options;
    options.args = {"--version"};
    const RunResult result = RunProgram(p.program, options);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, "");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < result.out.size();) {
      const std::size_t end = result.out.find('\n', at);
      ASSERT_NE(end, std::string::npos) << "every line ends: " << result.out;
      lines.push_back(result.out.substr(at, end - at));
      at = end + 1;
    }
    ASSERT_EQ(lines.size(), 3u) << result.out;
    EXPECT_EQ(lines[0], p.first_line);
    EXPECT_EQ(lines[1], "Copyright (c) 2026 the kvl71 developers");
    EXPECT_NE(license.find("\n" + lines[1] + "\n"), std::string::npos);
    EXPECT_NE(copyright_file.find(lines[1].substr(std::string("Copyright (c) ").size())),
              std::string::npos);
    EXPECT_EQ(lines[2].rfind("License MIT: <https://opensource.org/licenses/MIT>", 0), 0u)
        << lines[2];
  }
  EXPECT_EQ(license.rfind("MIT License\n", 0), 0u);
}

// --help and --version into a full device, or with standard output closed:
// status 1 and the reason on standard error, for both programs.
TEST(CommandLine, AnswersThatStandardOutputRefusesEndWithStatusOne) {
  for (const std::string& program : {Kvl71Binary(), std::string(HEDVIEW_BINARY)}) {
    for (const char* option : {"--help", "--version"}) {
      const struct {
        const char* redirection;
        const char* reason;
      } outputs[] = {{">/dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}};
      for (const auto& output : outputs) {
        SCOPED_TRACE(program + " " + option + " " + output.redirection);
        const RunResult result = RunShell(program + " " + option + " " + output.redirection);
        EXPECT_EQ(result.exit_status, 1);
        const std::string name = program == Kvl71Binary() ? "kvl71" : "hedview";
        EXPECT_EQ(result.err, name + ": standard output: " + output.reason + "\n");
      }
    }
  }
}

TEST(CommandLine, AnswersLeaveTheTerminalAsItWas) {
  TempDir dir;
  WriteCollection(dir);
  const PaneCapture pane = RunInTerminal("cd " + dir.path() + " && echo BEFORE && " +
                                         Kvl71Binary() + " --version; " + Kvl71Binary() +
                                         " --bad; echo status $?");
  EXPECT_EQ(pane.text.rfind("BEFORE\nkvl71 ", 0), 0u) << pane.text;
  EXPECT_NE(pane.text.find("status 2"), std::string::npos) << pane.text;
  EXPECT_FALSE(FileExists(dir / "COUNT"));
}

}  // namespace
