// The report of kvl71 --check, as a user reads it: the example collection,
// a collection with an LF-only and a missing listing, every warning with its
// file, first line and count, listings that are no regular files, and the
// terminal left as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/collection.h"
#include "support/terminal_session.h"

namespace {

using namespace testsupport;

// The report with the folder's host path and full name put as <dir>.
std::string Normalised(std::string report, const TempDir& dir) {
  std::string full_name = "C:" + dir.path();
  for (char& c : full_name) c = c == '/' ? '\\' : c;
  for (const std::string& path : {dir.path(), full_name}) {
    for (std::size_t at = report.find(path); at != std::string::npos; at = report.find(path)) {
      report.replace(at, path.size(), "<dir>");
    }
  }
  return report;
}

RunResult CheckIn(const TempDir& dir) {
  RunOptions options;
  options.cwd = dir.path();
  options.args = {"--check"};
  return RunKvl71(options);
}

// The configuration part of the report for the sample configuration (the
// example collection's, and SampleConfig's).
const std::string kSampleConfigurationReport =
    "Configuration: KVL.CFG -> <dir>/KVL.CFG, 12 lines\n"
    "  line 1    listings         3\n"
    "  line 5    folder           \"LISTS\\\" -> <dir>/LISTS/\n"
    "  line 6    title            \"Example Software Library\"\n"
    "  line 7    subtitle         \"Daily update\"\n"
    "  line 8    frame colour     \"@X09\"\n"
    "  line 9    ornament colour  \"@X0C\"\n"
    "  line 10   title colour     \"@X0E\"\n"
    "  line 11   value colour     \"@X0F\"\n"
    "  line 12   label colour     \"@X0A\"\n"
    "\n";

TEST(CheckReport, ExampleCollection) {
  TempDir dir;
  std::filesystem::copy(std::string(KVL71_SOURCE_DIR) + "/examples", dir.path(),
                        std::filesystem::copy_options::recursive);
  const RunResult check = CheckIn(dir);
  EXPECT_EQ(check.exit_status, 1);
  EXPECT_EQ(check.err, "");
  EXPECT_EQ(Normalised(check.out, dir),
            kSampleConfigurationReport +
            "Listings:\n"
            "  1  \"LISTS\\DIR1\" -> <dir>/LISTS/DIR1  Files     4  K-Bytes     444  header will be created  \"Communications programs\"\n"
            "  2  \"LISTS\\DIR2\" -> <dir>/LISTS/DIR2  Files     3  K-Bytes     143  header will be created  \"Games and entertainment\"\n"
            "  3  \"LISTS\\DIR3\" -> <dir>/LISTS/DIR3  Files     3  K-Bytes     729  header will be created  \"Utilities for the disk\"\n"
            "\n"
            "Problems: none, the run would complete\n"
            "\n"
            "Warnings:\n"
            "  LISTS\\DIR1:7: 1 entry line holds no number in the size field (columns 15 to 21): 0 bytes each\n"
            "  LISTS\\DIR2:6: 1 entry line holds no number in the size field (columns 15 to 21): 0 bytes each\n"
            "\n"
            "3 listings, 0 problems, 2 warnings\n");
  // After a run the headers exist.
  RunOptions run;
  run.cwd = dir.path();
  ASSERT_EQ(RunKvl71(run).exit_status, 0);
  const std::string again = CheckIn(dir).out;
  EXPECT_EQ(again.find("will be created"), std::string::npos) << again;
  EXPECT_NE(again.find("K-Bytes     729  header exists"), std::string::npos) << again;
}

TEST(CheckReport, LfOnlyListingAndMissingListing) {
  TempDir dir;
  MakeDir(dir / "LISTS");
  WriteFile(dir / "KVL.CFG", SampleConfig({"Communications programs", "Games", "Utilities"},
                                          "LISTS\\"));
  std::string lf_only;
  for (int k = 0; k < 44; ++k) lf_only += EntryLine("FILE" + std::to_string(k) + ".ZIP", 765000) + "\n";
  WriteFile(dir / "LISTS/DIR1", lf_only);
  WriteFile(dir / "LISTS/DIR3", CrLfLines(SampleListing()));
  const RunResult check = CheckIn(dir);
  EXPECT_EQ(check.exit_status, 53);
  EXPECT_EQ(Normalised(check.out, dir),
            kSampleConfigurationReport +
            "Listings:\n"
            "  1  \"LISTS\\DIR1\" -> <dir>/LISTS/DIR1  Files     1  K-Bytes     765  header will be created  \"Communications programs\"\n"
            "  2  \"LISTS\\DIR2\" -> <dir>/LISTS/DIR2  not read: File not found  \"Games\"\n"
            "  3  \"LISTS\\DIR3\" -> <dir>/LISTS/DIR3  Files     2  K-Bytes     126  header will be created  \"Utilities\"  (not reached by the run)\n"
            "\n"
            "Problems:\n"
            "  listing 2: File not found (53); the run ends here\n"
            "      \"LISTS\\DIR2\" = <dir>\\LISTS\\DIR2 -> <dir>/LISTS/DIR2: No such file or directory\n"
            "\n"
            "Warnings:\n"
            "  LISTS\\DIR1:1: 44 LF line ends without a CR: a line ends only at a CR, so they are read as part of a line; to end every line with CR LF: unix2dos <dir>/LISTS/DIR1 (or sed -i 's/\\r*$/\\r/' <dir>/LISTS/DIR1)\n"
            "\n"
            "3 listings, 1 problem, 1 warning\n");
  // What the run does with it.
  RunOptions run;
  run.cwd = dir.path();
  const RunResult result = RunKvl71(run);
  EXPECT_EQ(result.exit_status, 53);
  EXPECT_EQ(ReadFile(dir / "COUNT"), "     1\r\n    765\r\n");
}

TEST(CheckReport, EveryWarningWithItsFileFirstLineAndCount) {
  TempDir dir;
  const std::vector<std::string> config = {
      "3 listings",
      "M\xc3\xbasica & Logiciels \xe2\x80\x93 f\xc3\xbcr Modems",
      "A description much longer than the thirty-six positions of its cell",
      "Caf\xc3\xa9",
      "LIST",
      "Example Software Library",
      "Daily update",
      "@X09",
      "@X9 ",
      "@X0E",
      "X0F",
      "@X0A",
      "a remark after the colour codes",
  };
  WriteFile(dir / "KVL.CFG", CrLfLines(config));
  WriteFile(dir / "LISTDIR1", CrLfLines({EntryLine("A.ZIP", 1000),
                                          "\tTABBED.ZIP    1234 indented with a tab",
                                          "B.ZIP         123,456 01-15-94",
                                          "C.ZIP           1,234 01-15-94", "README",
                                          "\tD.ZIP          99"}));
  std::string many;
  for (int k = 0; k < 12345; ++k) many += EntryLine("F.ZIP", 10) + "\r\n";
  WriteFile(dir / "LISTDIR2", many);
  WriteFile(dir / "LISTDIR3", "A.ZIP          100\nB.ZIP          200\r\nC\nD\n");
  const RunResult check = CheckIn(dir);
  EXPECT_EQ(check.exit_status, 1);
  const std::size_t warnings = check.out.find("\nWarnings:\n");
  ASSERT_NE(warnings, std::string::npos) << check.out;
  EXPECT_EQ(Normalised(check.out.substr(warnings), dir),
            "\nWarnings:\n"
            "  KVL.CFG:1: line 1 is not a plain whole number: \"3 listings\" is read as 3\n"
            "  KVL.CFG:2: 2 texts hold UTF-8 sequences, which the header shows as code page 437 characters\n"
            "  KVL.CFG:3: 1 text is longer than its cell and will be cut\n"
            "  KVL.CFG:5: the folder line has no backslash at its end: \"DIR\" is joined to its last name\n"
            "  KVL.CFG:9: the ornament colour ends with a blank\n"
            "  KVL.CFG:11: the value colour \"X0F\" is not \"@X\" and two hexadecimal digits\n"
            "  KVL.CFG:13: 13 lines where 3 listings take 12: the last line is not used\n"
            "  LISTDIR1:2: 2 entry lines begin with a tab or another control character, not a blank: counted as entries\n"
            "  LISTDIR1:3: 2 entry lines have a thousands separator in the size field, which ends the size there (12,345 reads as 12)\n"
            "  LISTDIR1:5: 1 entry line holds no number in the size field (columns 15 to 21): 0 bytes each\n"
            "  LISTDIR2: holds 12345 entries: the Files cell shows \"12345\"\n"
            "  LISTDIR3:1: 3 LF line ends without a CR: a line ends only at a CR, so they are read as part of a line; to end every line with CR LF: unix2dos <dir>/LISTDIR3 (or sed -i 's/\\r*$/\\r/' <dir>/LISTDIR3)\n"
            "  LISTDIR3:2: 1 entry line holds no number in the size field (columns 15 to 21): 0 bytes each\n"
            "\n"
            "3 listings, 0 problems, 13 warnings\n");
}

TEST(CheckReport, ConfigurationsThatDoNothingOrAreCutShort) {
  struct Case {
    std::string config;
    std::string warning;
  };
  const std::vector<Case> cases = {
      {"", "  KVL.CFG:1: line 1 gives 0 listings: the run does nothing\n"},
      {"ten\r\n", "  KVL.CFG:1: line 1 gives 0 listings: the run does nothing\n"},
      {"\r\n2\r\n", "  KVL.CFG:1: line 1 gives 0 listings: the run does nothing\n"},
      {"2\nOne\nTwo\n\nTitle\nSubtitle\n@X09\n@X0C\n@X0E\n@X0F\n@X0A\n",
       "  KVL.CFG:1: 11 LF line ends without a CR: a line ends only at a CR, so they are read as "
       "part of a line; to end every line with CR LF: unix2dos <dir>/KVL.CFG (or sed -i "
       "'s/\\r*$/\\r/' <dir>/KVL.CFG)\n"},
      {"1\r\nOne\r\n\r\nTitle\r\n", "  KVL.CFG:5: 4 lines where 1 listings take 10: the 6 missing "
                                    "lines read as empty\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    TempDir dir;
    WriteFile(dir / "KVL.CFG", c.config);
    WriteFile(dir / "DIR1", CrLfLines(SampleListing()));
    WriteFile(dir / "DIR2", CrLfLines(SampleListing()));
    const RunResult check = CheckIn(dir);
    EXPECT_EQ(check.exit_status, 1);
    EXPECT_NE(Normalised(check.out, dir).find(c.warning), std::string::npos) << check.out;
  }
}

// A listing that is a FIFO would hold a run until something writes to it, and
// one that is /dev/zero would never end: the check tells so without reading.
TEST(CheckReport, ListingsThatAreNoRegularFilesAreNotRead) {
  TempDir dir;
  WriteFile(dir / "KVL.CFG", SampleConfig({"One", "Two", "Three"}, ""));
  ASSERT_EQ(mkfifo((dir / "DIR1").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", (dir / "DIR2").c_str()), 0);
  WriteFile(dir / "DIR3", CrLfLines(SampleListing()));
  RunOptions options;
  options.cwd = dir.path();
  options.args = {"10", Kvl71Binary(), "--check"};
  const RunResult check = RunProgram("/usr/bin/timeout", options);
  ASSERT_EQ(check.exit_status, 1) << check.out;
  EXPECT_NE(check.out.find("  DIR1: is not a regular file but a FIFO: not read; a run waits "
                           "there for a writer\n"),
            std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("  DIR2: is not a regular file but a device or socket: not read; a "
                           "run may never end there\n"),
            std::string::npos);
  EXPECT_NE(check.out.find("not read (not a regular file)"), std::string::npos);
  EXPECT_NE(check.out.find("\"DIR3\" -> " + dir.path() + "/DIR3  Files     2  K-Bytes     126"),
            std::string::npos);

  // A KVL.CFG that is a FIFO is not read either.
  TempDir fifo;
  ASSERT_EQ(mkfifo((fifo / "KVL.CFG").c_str(), 0644), 0);
  options.cwd = fifo.path();
  const RunResult config = RunProgram("/usr/bin/timeout", options);
  EXPECT_EQ(config.exit_status, 1) << config.out;
  EXPECT_NE(config.out.find("  KVL.CFG: is not a regular file but a FIFO: not read"),
            std::string::npos)
      << config.out;
}

// No clearing, no terminal control, no key prompt: on a terminal the report
// follows what was there, and the terminal's settings stay as they were.
TEST(CheckReport, LeavesTheTerminalAsItWas) {
  TempDir dir;
  WriteFile(dir / "KVL.CFG", SampleConfig({"One", "Two"}, ""));
  WriteFile(dir / "DIR1", CrLfLines(SampleListing()));
  TerminalSession session(160, 40, dir.path(),
                                RecordedRunScript(Kvl71Binary() + " --check"));
  session.Go();
  ASSERT_TRUE(WaitForLine(dir / "after"));
  // The screen shows what was there, then the report as a file receives it.
  Screen expected = {kTextBeforeTheRun};
  const std::string report = CheckIn(dir).out;
  for (std::size_t start = 0, end; (end = report.find('\n', start)) != std::string::npos;
       start = end + 1) {
    expected.push_back(report.substr(start, end - start));
  }
  ASSERT_EQ(expected.back(), "2 listings, 1 problem, 0 warnings");
  Screen screen = session.Capture();
  ASSERT_GE(screen.size(), expected.size());
  screen.resize(expected.size());
  EXPECT_EQ(screen, expected);
  EXPECT_EQ(ReadFile(dir / "status"), "53\n");
  EXPECT_EQ(ReadFile(dir / "before"), ReadFile(dir / "after"));
  EXPECT_FALSE(FileExists(dir / "COUNT"));
  EXPECT_FALSE(FileExists(dir / "DIR1.HED"));
}

}  // namespace
