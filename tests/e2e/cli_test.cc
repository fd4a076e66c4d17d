// kvl71's command line: -h/--help and -V/--version are answered without a
// run, --check (with --quiet) checks, -C DIR enters DIR first, and anything
// else is refused with status 2; a refusal reads, writes or clears nothing.
// The answers of kvl71 and hedview follow the same conventions: --version
// gives the version, the copyright and the licence, and an answer that
// standard output does not take ends with status 1 and the reason.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/collection.h"
#include "support/faults_in_the_way.h"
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
  EXPECT_EQ(help.out.rfind("Usage: kvl71 [OPTION]...\n", 0), 0u) << help.out;
  for (const char* says : {"Usage: kvl71", "KVL.CFG", "current folder", "--check", "man kvl71",
                           "-C, --directory=DIR", "--quiet", "-h, --help", "-V, --version"}) {
    EXPECT_NE(help.out.find(says), std::string::npos) << says;
  }
  EXPECT_EQ(Snapshot(dir.path()), before);

  // The same folder without arguments is a run: the header and COUNT appear.
  ASSERT_EQ(RunWith(dir, {}).exit_status, 0);
  EXPECT_TRUE(FileExists(dir / "DIR1.HED"));
  EXPECT_TRUE(FileExists(dir / "COUNT"));
}

std::string Joined(const std::vector<std::string>& args) {
  std::string joined;
  for (const std::string& arg : args) joined += (joined.empty() ? "'" : " '") + arg + "'";
  return joined;
}

// Each wrong command line is told in one line, getopt_long's own or naming
// the argument, then the pointer to --help; nothing is read or written.
TEST(CommandLine, AnyOtherArgumentIsAUsageErrorWithStatusTwo) {
  TempDir dir;
  WriteCollection(dir);
  const auto before = Snapshot(dir.path());
  const struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"x"}, "unexpected argument 'x'"},
      {{"-H"}, "invalid option -- 'H'"},
      {{"--HELP"}, "unrecognized option '--HELP'"},
      {{"--version=2"}, "option '--version' doesn't allow an argument"},
      {{""}, "unexpected argument ''"},
      {{"--"}, "unexpected argument '--'"},
      {{"--check", "--"}, "unexpected argument '--'"},
      {{"KVL.CFG"}, "unexpected argument 'KVL.CFG'"},
      {{"--help", "x"}, "unexpected argument 'x'"},
      {{"--help", "extra"}, "unexpected argument 'extra'"},
      {{"--version", "--help"}, "unexpected argument '--help'"},
      {{"-V", "-h"}, "unexpected argument '--help'"},
      {{"-hV"}, "unexpected argument '--version'"},
      {{"--help", "--help"}, "unexpected argument '--help'"},
      {{"x", "--help"}, "unexpected argument 'x'"},
      {{"--check", "x"}, "unexpected argument 'x'"},
      {{"--check", "--check"}, "unexpected argument '--check'"},
      {{"--check", "--help"}, "unexpected argument '--help'"},
      {{"--help", "--check"}, "unexpected argument '--check'"},
      {{"x", "--check"}, "unexpected argument 'x'"},
      {{"--CHECK"}, "unrecognized option '--CHECK'"},
      {{"-c"}, "invalid option -- 'c'"},
      {{"--quiet"}, "--quiet goes only with --check"},
      {{"--quiet", "--help"}, "unexpected argument '--help'"},
      {{"--version", "--quiet"}, "unexpected argument '--quiet'"},
      {{"--check", "--quiet", "--quiet"}, "unexpected argument '--quiet'"},
      {{"--check=x"}, "option '--check' doesn't allow an argument"},
      {{"-C"}, "option requires an argument -- 'C'"},
      {{"--directory"}, "option '--directory' requires an argument"},
      {{"-C", ".", "stray"}, "unexpected argument 'stray'"},
      {{"--check", "\x1b]0;T\a"}, "unexpected argument '\\x1B]0;T\\x07'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const RunResult result = RunWith(dir, c.args);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "kvl71: " + c.said + "\nTry 'kvl71 --help' for more information.\n");
  }
  EXPECT_EQ(Snapshot(dir.path()), before);
}

// The command lines that are understood, each against the real binary: what
// it writes to standard output, its status, and whether the run made the
// header where the collection lies.
TEST(CommandLine, EachUnderstoodCommandLineDoesItsJob) {
  TempDir home;  // where the program is started
  const std::string help = RunWith(home, {"--help"}).out;
  const std::string version = RunWith(home, {"--version"}).out;
  ASSERT_FALSE(help.empty());
  ASSERT_FALSE(version.empty());
  enum Out { kHelp, kVersion, kReport, kNothing, kProgress };
  const struct {
    std::vector<std::string> args;  // "DIR" stands for the collection's folder, "REL" for it from /
    bool in_home;                   // the collection lies where the program starts
    Out out;
    bool runs;  // the header is written
  } cases[] = {
      {{}, true, kProgress, true},
      {{"-h"}, true, kHelp, false},
      {{"--help"}, true, kHelp, false},
      {{"--he"}, true, kHelp, false},  // getopt_long takes a unique abbreviation
      {{"-V"}, true, kVersion, false},
      {{"--version"}, true, kVersion, false},
      {{"--check"}, true, kReport, false},
      {{"--check", "--quiet"}, true, kNothing, false},
      {{"--quiet", "--check"}, true, kNothing, false},
      {{"-C", "DIR"}, false, kProgress, true},
      {{"-CDIR"}, false, kProgress, true},
      {{"--directory=DIR"}, false, kProgress, true},
      {{"--directory", "DIR"}, false, kProgress, true},
      {{"-C", "DIR", "--check"}, false, kReport, false},
      {{"--check", "-C", "DIR"}, false, kReport, false},
      {{"-C", "DIR", "--check", "--quiet"}, false, kNothing, false},
      {{"-C", "/", "-C", "REL"}, false, kProgress, true},  // each from the one before
      {{"-C", "DIR", "-C", "."}, false, kProgress, true},
      {{"-C", "DIR", "--help"}, false, kHelp, false},
      {{"-C", "DIR", "-V"}, false, kVersion, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    TempDir there;
    const TempDir& collection = c.in_home ? home : there;
    WriteCollection(collection);
    std::vector<std::string> args;
    for (std::string arg : c.args) {
      if (const std::size_t at = arg.find("DIR"); at != std::string::npos) {
        arg.replace(at, 3, collection.path());
      } else if (arg == "REL") {
        arg = collection.path().substr(1);
      }
      args.push_back(arg);
    }
    const RunResult result = RunWith(home, args);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, "");
    switch (c.out) {
      case kHelp: EXPECT_EQ(result.out, help); break;
      case kVersion: EXPECT_EQ(result.out, version); break;
      case kReport:
        EXPECT_EQ(
            result.out.rfind("Configuration: KVL.CFG -> " + collection.path() + "/KVL.CFG", 0), 0u)
            << result.out;
        EXPECT_NE(result.out.find("\n1 listing, 0 problems, 0 warnings\n"), std::string::npos);
        break;
      case kNothing: EXPECT_EQ(result.out, ""); break;
      case kProgress:
        EXPECT_NE(result.out.find("Creating & Updating  DIR1.HED"), std::string::npos)
            << result.out;
        break;
    }
    EXPECT_EQ(FileExists(collection / "DIR1.HED"), c.runs);
    EXPECT_EQ(FileExists(collection / "COUNT"), c.runs);
    if (!c.in_home) {
      EXPECT_FALSE(FileExists(home / "COUNT"));
    }
    std::filesystem::remove(collection / "DIR1.HED");
    std::filesystem::remove(collection / "COUNT");
  }
}

// A folder of -C that cannot be entered: the reason on standard error,
// status 4, nothing done.
TEST(CommandLine, AFolderThatCannotBeEnteredEndsWithStatusFour) {
  TempDir dir;
  WriteCollection(dir);
  MakeDir(dir / "closed");
  chmod((dir / "closed").c_str(), 0700);
  const auto before = Snapshot(dir.path());
  struct Case {
    const char* name;
    std::string folder;
    bool as_nobody;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"a missing folder", dir / "gone", false, "No such file or directory"},
      {"an empty name", "", false, "No such file or directory"},
      {"a file", dir / "KVL.CFG", false, "Not a directory"},
      {"a folder closed to the user", dir / "closed", true, "Permission denied"},
  };
  ForEachCase(cases, [&](const Case& c) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-C", c.folder},
          {"-C", c.folder, "--check"},
          {"--directory=" + c.folder, "--check", "--quiet"}}) {
      SCOPED_TRACE(Joined(args));
      RunOptions options;
      options.cwd = dir.path();
      options.args = args;
      options.as_nobody = c.as_nobody;
      const RunResult result = RunKvl71(options);
      EXPECT_EQ(result.exit_status, 4);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err,
                "kvl71: cannot enter the folder '" + c.folder + "': " + c.reason + "\n");
    }
  });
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
  const PaneCapture pane =
      RunInTerminal("cd " + dir.path() + " && echo BEFORE && " + Kvl71Binary() + " --version; " +
                    Kvl71Binary() + " --bad; echo status $?");
  EXPECT_EQ(pane.text.rfind("BEFORE\nkvl71 ", 0), 0u) << pane.text;
  EXPECT_NE(pane.text.find("status 2"), std::string::npos) << pane.text;
  EXPECT_FALSE(FileExists(dir / "COUNT"));
}

}  // namespace
