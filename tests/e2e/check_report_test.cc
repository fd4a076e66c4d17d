// The report of kvl71 --check, as a user reads it: what it says of each
// thing it finds in a collection and the status it ends with, in full and
// with --quiet, and how it fares on a terminal and on a standard output
// that does not take it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/child.h"
#include "support/collection.h"
#include "support/example_collection.h"
#include "support/faults_in_the_way.h"
#include "support/terminal_session.h"

namespace {

using namespace testsupport;

// The report with the folder's host path and full name put as <dir>.
std::string Normalised(std::string report, const TempDir& dir) {
  // The report names a file in two ways, as a host path with slashes and as a full name on C: with
  // backslashes. Both hold the random folder name, so both have to go before a report can be
  // compared with fixed text.
  std::string full_name = "C:" + dir.path();
  for (char& c : full_name) c = c == '/' ? '\\' : c;
  for (const std::string& path : {dir.path(), full_name}) {
    // The search starts again from the front after each replacement; it ends because "<dir>" holds
    // neither of the two names.
    for (std::size_t at = report.find(path); at != std::string::npos; at = report.find(path)) {
      report.replace(at, path.size(), "<dir>");
    }
  }
  return report;
}

// kvl71 --check, then `more` arguments, run in `dir`.
RunResult CheckIn(const TempDir& dir, const std::vector<std::string>& more = {},
                  bool as_nobody = false) {
  // The working directory picks the collection, since no -C is given. The permission case passes
  // as_nobody, because root may write a file whatever its mode bits say.
  RunOptions options;
  options.cwd = dir.path();
  options.args = {"--check"};
  options.args.insert(options.args.end(), more.begin(), more.end());
  options.as_nobody = as_nobody;
  return RunKvl71(options);
}

// A collection of one listing whose kilobyte total, 1,427,469, is more than
// the K-Bytes cell shows.
void WriteKilobytesBeyondTheCell(const TempDir& dir) {
  // 142 entries of 9,999,999 bytes make 1,419,999,858, and the last one of 7,469,142 brings the
  // sum to 1,427,469,000, which is 1,427,469 kilobytes of 1000 bytes. 9,999,999 is the largest
  // number that the seven columns of the size field hold, so no entry calls for a warning of its
  // own.
  WriteFile(dir / "KVL.CFG", SampleConfig({"One"}, ""));
  std::vector<std::string> lines(142, EntryLine("FULL.ZIP", 9999999));
  lines.push_back(EntryLine("REST.ZIP", 7469142));
  WriteFile(dir / "DIR1", CrLfLines(lines));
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

// Compares a whole report, so a change to the wording or the spacing of any part shows here. The
// status is 1 because there are warnings but no problem; a run of the same collection still ends
// with 0. The second half makes the headers with a real run and looks at the header notes again.
TEST(CheckReport, ExampleCollection) {
  TempDir dir;
  CopyExampleCollection(dir.path());
  const RunResult check = CheckIn(dir);
  EXPECT_EQ(check.exit_status, 1);
  EXPECT_EQ(check.err, "");
  EXPECT_EQ(Normalised(check.out, dir),
            kSampleConfigurationReport +
                "Listings:\n"
                "  1  \"LISTS\\DIR1\" -> <dir>/LISTS/DIR1  Files     4  K-Bytes     444  header "
                "will be created  \"Communications programs\"\n"
                "  2  \"LISTS\\DIR2\" -> <dir>/LISTS/DIR2  Files     3  K-Bytes     143  header "
                "will be created  \"Games and entertainment\"\n"
                "  3  \"LISTS\\DIR3\" -> <dir>/LISTS/DIR3  Files     3  K-Bytes     729  header "
                "will be created  \"Utilities for the disk\"\n"
                "\n"
                "Problems: none, the run would complete\n"
                "\n"
                "Warnings:\n"
                "  LISTS\\DIR1:7: 1 entry line holds no number in the size field (columns 15 to "
                "21): 0 bytes each\n"
                "  LISTS\\DIR2:6: 1 entry line holds no number in the size field (columns 15 to "
                "21): 0 bytes each\n"
                "\n"
                "3 listings, 0 problems, 2 warnings\n");
  // After a run the headers exist.
  RunOptions run;
  // Without --check the program does the run itself, which writes the header files that the check
  // only announced.
  run.cwd = dir.path();
  ASSERT_EQ(RunKvl71(run).exit_status, 0);
  const std::string again = CheckIn(dir).out;
  EXPECT_EQ(again.find("will be created"), std::string::npos) << again;
  EXPECT_NE(again.find("K-Bytes     729  header exists"), std::string::npos) << again;
}

// One collection with two faults of different weight: the missing listing is a problem and sets
// the status, 53, while the LF line ends are only a warning. Listing 3 is still examined and its
// figures are given, though a run would stop at listing 2.
TEST(CheckReport, LfOnlyListingAndMissingListing) {
  TempDir dir;
  MakeDir(dir / "LISTS");
  WriteFile(dir / "KVL.CFG",
            SampleConfig({"Communications programs", "Games", "Utilities"}, "LISTS\\"));
  // 44 entries follow each other with no CR among them, so they are read as a single line. The
  // size field of that line is the first entry's, hence Files 1 and K-Bytes 765 instead of 44
  // files and 33,660 kilobytes.
  std::string lf_only;
  for (int k = 0; k < 44; ++k)
    lf_only += EntryLine("FILE" + std::to_string(k) + ".ZIP", 765000) + "\n";
  WriteFile(dir / "LISTS/DIR1", lf_only);
  WriteFile(dir / "LISTS/DIR3", CrLfLines(SampleListing()));
  const RunResult check = CheckIn(dir);
  EXPECT_EQ(check.exit_status, 53);
  EXPECT_EQ(Normalised(check.out, dir),
            kSampleConfigurationReport +
                "Listings:\n"
                "  1  \"LISTS\\DIR1\" -> <dir>/LISTS/DIR1  Files     1  K-Bytes     765  header "
                "will be created  \"Communications programs\"\n"
                "  2  \"LISTS\\DIR2\" -> <dir>/LISTS/DIR2  not read: File not found  \"Games\"\n"
                "  3  \"LISTS\\DIR3\" -> <dir>/LISTS/DIR3  Files     2  K-Bytes     126  header "
                "will be created  \"Utilities\"  (not reached by the run)\n"
                "\n"
                "Problems:\n"
                "  listing 2: File not found (53); the run ends here\n"
                "      \"LISTS\\DIR2\" = <dir>\\LISTS\\DIR2 -> <dir>/LISTS/DIR2: No such file or "
                "directory\n"
                "\n"
                "Warnings:\n"
                "  LISTS\\DIR1:1: 44 LF line ends without a CR: a line ends only at a CR, so they "
                "are read as part of a line; to end every line with CR LF: unix2dos "
                "<dir>/LISTS/DIR1 (or sed -i 's/\\r*$/\\r/' <dir>/LISTS/DIR1)\n"
                "\n"
                "3 listings, 1 problem, 1 warning\n");
  // What the run does with it.
  RunOptions run;
  run.cwd = dir.path();
  const RunResult result = RunKvl71(run);
  EXPECT_EQ(result.exit_status, 53);
  // The run finishes listing 1 before it fails at listing 2, so COUNT holds the figures of listing
  // 1 alone, the same 1 and 765 that the check gave.
  EXPECT_EQ(ReadFile(dir / "COUNT"), "     1\r\n    765\r\n");
}

// Provokes many warnings at once and compares the whole warnings part, which fixes their order
// too: KVL.CFG by line, then the listings in turn. A warning about several lines names the first
// of them and gives their count. The total of 13 is made of 7 for KVL.CFG, 3 for LISTDIR1, 1 for
// LISTDIR2 and 2 for LISTDIR3.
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
  WriteFile(dir / "LISTDIR1",
            CrLfLines({EntryLine("A.ZIP", 1000), "\tTABBED.ZIP    1234 indented with a tab",
                       "B.ZIP         123,456 01-15-94", "C.ZIP           1,234 01-15-94", "README",
                       "\tD.ZIP          99"}));
  // The count has five digits, and the warning tells what the Files cell then shows.
  std::string many;
  for (int k = 0; k < 12345; ++k) many += EntryLine("F.ZIP", 10) + "\r\n";
  WriteFile(dir / "LISTDIR2", many);
  WriteFile(dir / "LISTDIR3", "A.ZIP          100\nB.ZIP          200\r\nC\nD\n");
  const RunResult check = CheckIn(dir);
  EXPECT_EQ(check.exit_status, 1);
  // Only the part from this heading on is compared; the newline in front of it makes the match
  // start at a line of its own.
  const std::size_t warnings = check.out.find("\nWarnings:\n");
  ASSERT_NE(warnings, std::string::npos) << check.out;
  EXPECT_EQ(Normalised(check.out.substr(warnings), dir),
            "\nWarnings:\n"
            "  KVL.CFG:1: line 1 is not a plain whole number: \"3 listings\" is read as 3\n"
            "  KVL.CFG:2: 2 texts hold UTF-8 sequences, which the header shows as code page 437 "
            "characters\n"
            "  KVL.CFG:3: 1 text is longer than its cell and will be cut\n"
            "  KVL.CFG:5: the folder line has no backslash at its end: \"DIR\" is joined to its "
            "last name\n"
            "  KVL.CFG:9: the ornament colour ends with a blank\n"
            "  KVL.CFG:11: the value colour \"X0F\" is not \"@X\" and two hexadecimal digits\n"
            "  KVL.CFG:13: 13 lines where 3 listings take 12: the last line is not used\n"
            "  LISTDIR1:2: 2 entry lines begin with a tab or another control character, not a "
            "blank: counted as entries\n"
            "  LISTDIR1:3: 2 entry lines have a thousands separator in the size field, which ends "
            "the size there (12,345 reads as 12)\n"
            "  LISTDIR1:5: 1 entry line holds no number in the size field (columns 15 to 21): 0 "
            "bytes each\n"
            "  LISTDIR2: holds 12345 entries: the Files cell shows \"12345\"\n"
            "  LISTDIR3:1: 3 LF line ends without a CR: a line ends only at a CR, so they are read "
            "as part of a line; to end every line with CR LF: unix2dos <dir>/LISTDIR3 (or sed -i "
            "'s/\\r*$/\\r/' <dir>/LISTDIR3)\n"
            "  LISTDIR3:2: 1 entry line holds no number in the size field (columns 15 to 21): 0 "
            "bytes each\n"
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
      {"1\r\nOne\r\n\r\nTitle\r\n",
       "  KVL.CFG:5: 4 lines where 1 listings take 10: the 6 missing "
       "lines read as empty\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    // A new folder for each case, so that no file of an earlier one is found.
    TempDir dir;
    WriteFile(dir / "KVL.CFG", c.config);
    // Both listings have to exist: in the cases that reach them, a missing one would be a problem
    // with status 53 and hide the status 1 that is expected.
    WriteFile(dir / "DIR1", CrLfLines(SampleListing()));
    WriteFile(dir / "DIR2", CrLfLines(SampleListing()));
    const RunResult check = CheckIn(dir);
    EXPECT_EQ(check.exit_status, 1);
    // Looks for the one warning of interest; a case may call forth others as well, which are not
    // compared.
    EXPECT_NE(Normalised(check.out, dir).find(c.warning), std::string::npos) << check.out;
  }
}

// A listing that is a FIFO would hold a run until something writes to it, and
// one that is /dev/zero would never end: the check tells so without reading.
TEST(CheckReport, ListingsThatAreNoRegularFilesAreNotRead) {
  TempDir dir;
  WriteFile(dir / "KVL.CFG", SampleConfig({"One", "Two", "Three"}, ""));
  // Nothing ever opens this FIFO for writing, so a plain open of it for reading would block.
  ASSERT_EQ(mkfifo((dir / "DIR1").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", (dir / "DIR2").c_str()), 0);
  WriteFile(dir / "DIR3", CrLfLines(SampleListing()));
  RunOptions options;
  options.cwd = dir.path();
  // timeout gives the check ten seconds and passes its exit status on. If the check did block or
  // read without end, timeout would end it with status 124, and the test would fail instead of
  // hanging.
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
  // The listing after the two special files is still read and counted, so neither of them cuts the
  // check short.
  EXPECT_NE(check.out.find("\"DIR3\" -> " + dir.path() + "/DIR3  Files     2  K-Bytes     126"),
            std::string::npos);

  // A KVL.CFG that is a FIFO is not read either.
  TempDir fifo;
  // The same timeout command is used again, with only the folder changed. The expected status is
  // 1, so a configuration that is a FIFO counts as a warning and not as a problem.
  ASSERT_EQ(mkfifo((fifo / "KVL.CFG").c_str(), 0644), 0);
  options.cwd = fifo.path();
  const RunResult config = RunProgram("/usr/bin/timeout", options);
  EXPECT_EQ(config.exit_status, 1) << config.out;
  EXPECT_NE(config.out.find("  KVL.CFG: is not a regular file but a FIFO: not read"),
            std::string::npos)
      << config.out;
}

// The run itself, without --check, whose exit status is held against the one the check foretold.
RunResult RunIn(const TempDir& dir, bool as_nobody) {
  RunOptions options;
  options.cwd = dir.path();
  options.as_nobody = as_nobody;
  return RunKvl71(options);
}

// The lines of the report that say what to change, each in a collection
// that calls for it; the run that follows ends as the check says.
TEST(CheckReport, NamesWhatToChange) {
  // `make` fills an empty folder and `status` is what the check must end with. Problems give the
  // status of the run's own failure; 1 stands for warnings alone.
  struct Case {
    const char* name;
    bool as_nobody;
    void (*make)(const TempDir&);
    int status;
    std::vector<std::string> lines;  // each a whole line of the report
  };
  const std::vector<Case> cases = {
      {"a size that runs on past column 21",
       false,
       [](const TempDir& d) {
         // The digits start at column 15 in both long lines, and the field ends at column 21. Of
         // 123456789 the first seven, 1234567, are read and the last two are left out.
         WriteFile(d / "KVL.CFG", SampleConfig({"One"}, ""));
         WriteFile(d / "DIR1", CrLfLines({EntryLine("A.ZIP", 100), "BIG.ZIP       123456789",
                                          "MORE.ZIP      12345678901 01-15-94"}));
       },
       1,
       {"  DIR1:2: 2 entry lines have a size whose digits run on past column 21, where the size "
        "field ends (123456789 reads as 1234567)"}},
      {"a K-Bytes total above 999,999",
       false,
       WriteKilobytesBeyondTheCell,
       1,
       {"  DIR1: totals \"%1,427,469\" kilobytes, which the K-Bytes cell cannot show whole: it "
        "shows \"%1,427,\""}},
      {"a folder that the eight-character rule changes",
       false,
       [](const TempDir& d) {
         WriteFile(d / "KVL.CFG", SampleConfig({"One"}, "DOWNLOADS\\"));
         MakeDir(d / "DOWNLOADS");
         WriteFile(d / "DOWNLOADS/DIR1", CrLfLines(SampleListing()));
       },
       76,
       {"  listing 1: Path not found (76), the eight-character rule made the name: DOWNLOADS "
        "became DOWNLOAD.S (the folder, KVL.CFG line 3); the run ends here",
        "      \"DOWNLOADS\\DIR1\" = <dir>\\DOWNLOAD.S\\DIR1 -> <dir>/DOWNLOAD.S/DIR1: No such "
        "file or directory"}},
      {"a listing name that the eight-character rule changes",
       false,
       [](const TempDir& d) {
         // With no backslash at the end, the folder text runs into the listing's name and gives
         // NEWFILESDIR1. Its twelve characters are split after the eighth, so the file that exists
         // is not the one asked for.
         WriteFile(d / "KVL.CFG", SampleConfig({"One"}, "NEWFILES"));
         WriteFile(d / "NEWFILESDIR1", CrLfLines(SampleListing()));
       },
       53,
       {"  listing 1: File not found (53), the eight-character rule made the name: NEWFILESDIR1 "
        "became NEWFILES.DIR1 (the folder, KVL.CFG line 3); the run ends here"}},
      {"a character that names may not hold",
       false,
       [](const TempDir& d) { WriteFile(d / "KVL.CFG", SampleConfig({"One"}, "A+B\\")); },
       64,
       {"  listing 1: Bad file name (64), the character \"+\" (0x2B) is not allowed in file names "
        "(the folder, KVL.CFG line 3); the run ends here",
        "      \"A+B\\DIR1\""}},
      {"a folder name that breaks a rule, at every listing",
       false,
       [](const TempDir& d) {
         WriteFile(d / "KVL.CFG", SampleConfig({"One", "Two", "Three"}, "NEW;FILES\\"));
       },
       64,
       {"  listing 1: Bad file name (64), the character \";\" (0x3B) is not allowed in file names "
        "(the folder, KVL.CFG line 5), stopping all 3 listings; the run ends here",
        "      \"NEW;FILES\\DIR1\"", "3 listings, 1 problem, 0 warnings"}},
      {"a missing folder, at every listing",
       false,
       [](const TempDir& d) {
         // The folder itself is missing, which is error 76 and one shared problem for both
         // listings. In the next case the folder is there and the files are not, which is error 53
         // and told for each listing.
         WriteFile(d / "KVL.CFG", SampleConfig({"One", "Two"}, "GONE\\"));
       },
       76,
       {"  listing 1: Path not found (76), stopping all 2 listings; the run ends here",
        "      \"GONE\\DIR1\" = <dir>\\GONE\\DIR1 -> <dir>/GONE/DIR1: No such file or directory",
        "2 listings, 1 problem, 0 warnings"}},
      {"listings missing one by one are each told",
       false,
       [](const TempDir& d) {
         WriteFile(d / "KVL.CFG", SampleConfig({"One", "Two"}, ""));
       },
       53,
       {"  listing 1: File not found (53); the run ends here",
        "  listing 2: File not found (53) (not reached by the run)",
        "2 listings, 2 problems, 0 warnings"}},
      {"a header name with two dots",
       false,
       [](const TempDir& d) {
         // X.YDIR1 has one dot and can be opened as a listing. Its header's name adds .HED and so
         // a second dot, so the problem is the header's name although the listing is there.
         WriteFile(d / "KVL.CFG", SampleConfig({"One"}, "X.Y"));
         WriteFile(d / "X.YDIR1", CrLfLines(SampleListing()));
       },
       64,
       {"  listing 1: Bad file name (64), a second dot after \"X.YDIR1\": a name has one dot at "
        "most (the folder, KVL.CFG line 3); the run ends here",
        "      \"X.YDIR1.HED\""}},
      {"a COUNT that cannot be written, at every listing",
       true,
       [](const TempDir& d) {
         // Both listings are in order, so the only thing that can stop the run is COUNT, which
         // exists but is read-only for the user the program runs as.
         WriteTwoListings(d);
         WriteFile(d / "COUNT", "old figures\r\n");
         chmod((d / "COUNT").c_str(), 0444);
       },
       75,
       {"  listing 1: Path/File access error (75), stopping all 2 listings; the run ends here",
        "      \"COUNT\" = <dir>\\COUNT -> <dir>/COUNT: Permission denied",
        "2 listings, 1 problem, 0 warnings"}},
      {"a folder where COUNT should be, and a listing missing between",
       false,
       [](const TempDir& d) {
         // Listing 2 fails by its own missing file, so it is not among the listings that COUNT
         // stops. The shared problem then names its listings, (1, 3), where it would say "all" if
         // none were left out.
         WriteFile(d / "KVL.CFG", SampleConfig({"One", "Two", "Three"}, ""));
         WriteFile(d / "DIR1", CrLfLines(SampleListing()));
         WriteFile(d / "DIR3", CrLfLines(SampleListing()));
         MakeDir(d / "COUNT");
       },
       75,
       {"  listing 1: Path/File access error (75), stopping 2 listings (1, 3); the run ends here",
        "  listing 2: File not found (53) (not reached by the run)",
        "3 listings, 2 problems, 0 warnings"}},
      {"a line 1 that gives too few listings",
       false,
       [](const TempDir& d) {
         std::string config = SampleConfig({"One", "Two"}, "");
         config[0] = '1';
         WriteFile(d / "KVL.CFG", config);
         WriteFile(d / "TwoDIR1", CrLfLines(SampleListing()));  // the folder reads "Two"
       },
       1,
       {"  KVL.CFG:1: line 1 gives 1 listing, but the colour codes stand at lines 7 to 11, where 2 "
        "listings put them: line 1 is the likely cause of the shifted values",
        "  KVL.CFG:3: the folder line has no backslash at its end: \"DIR\" is joined to its last "
        "name",
        "  KVL.CFG:6: the frame colour \"Dail\" is not \"@X\" and two hexadecimal digits",
        "  KVL.CFG:11: 11 lines where 1 listings take 10: the last line is not used"}},
  };
  ForEachCase(cases, [](const Case& c) {
    TempDir dir;
    c.make(dir);
    // The check comes before the run, because a run may write COUNT and headers into the folder,
    // and the check has to see the collection as `make` left it.
    const RunResult check = CheckIn(dir, {}, c.as_nobody);
    EXPECT_EQ(check.exit_status, c.status) << check.out;
    // The newline put in front lets the first line of the report match as well, since each
    // expected line is searched with a newline on both sides and so has to match whole.
    const std::string report = "\n" + Normalised(check.out, dir);
    for (const std::string& line : c.lines) {
      EXPECT_NE(report.find("\n" + line + "\n"), std::string::npos) << line << "\n" << report;
    }
    const int run = RunIn(dir, c.as_nobody).exit_status;
    // Warnings do not stop a run, so a 1 from the check goes with a 0 from the run. Any other
    // status has to be the same in both.
    EXPECT_EQ(run, c.status == 1 ? 0 : c.status);
  });
}

// The K-Bytes cell shows the first seven characters of the figure that
// COUNT holds, as the check says.
TEST(CheckReport, AKilobyteTotalThatTheCellCutsIsInCount) {
  TempDir dir;
  WriteKilobytesBeyondTheCell(dir);
  // The cell is seven characters wide: of "%1,427,469" it shows "%1,427,", with the percent sign
  // taking one of the places.
  EXPECT_NE(CheckIn(dir).out.find("K-Bytes %1,427,  header"), std::string::npos);
  ASSERT_EQ(RunIn(dir, false).exit_status, 0);
  // COUNT has no such limit and keeps the whole figure, percent sign included, for the 142 + 1
  // entries.
  EXPECT_EQ(ReadFile(dir / "COUNT"), "   143\r\n%1,427,469\r\n");
  EXPECT_EQ(HeaderColumns(ReadFile(dir / "DIR1.HED"), 6, 69, 75), "%1,427,");
}

// The command that the LF warning gives mends the file: run as it stands,
// on a listing and a KVL.CFG with LF-only and mixed line ends (in a folder
// whose name a shell would split), it leaves nothing to warn of, and the
// figures are those of the lines meant.
TEST(CheckReport, TheLineFeedWarningGivesTheCommandThatMendsTheFile) {
  TempDir dir;
  const std::string folder = dir / "my lists";
  MakeDir(folder);
  std::string config = SampleConfig({"One"}, "");
  // Taking out the CRs turns the sample configuration into a file with LF line ends only.
  std::erase(config, '\r');
  WriteFile(folder + "/KVL.CFG", config);
  // The line ends are mixed on purpose: B.ZIP already has its CR LF, which the command must not
  // double, and D.ZIP ends the file with no line end at all.
  WriteFile(folder + "/DIR1", EntryLine("A.ZIP", 1000) + "\n" + EntryLine("B.ZIP", 2000) + "\r\n" +
                                  EntryLine("C.ZIP", 3000) + "\n" + EntryLine("D.ZIP", 4000));
  RunOptions options;
  options.args = {"-C", folder, "--check", "--quiet"};
  const RunResult check = RunKvl71(options);
  ASSERT_EQ(check.exit_status, 1) << check.out;
  std::vector<std::string> commands;
  const std::string mark = " (or ";
  for (std::size_t at = check.out.find(mark); at != std::string::npos;
       at = check.out.find(mark, at + 1)) {
    // The command lies between " (or " and the parenthesis that closes the line. Searching for the
    // parenthesis together with the newline keeps one inside the command from ending it early.
    const std::size_t end = check.out.find(")\n", at);
    commands.push_back(check.out.substr(at + mark.size(), end - at - mark.size()));
  }
  // One command for KVL.CFG and one for DIR1.
  ASSERT_EQ(commands.size(), 2u) << check.out;
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    // The text goes to a shell unchanged, so it works only if the report has quoted the blank in
    // "my lists". In the sed form, \r*$ takes in a CR that is already there and puts back a single
    // one, so mended lines do not gather CRs.
    const RunResult mended = RunShell(command);
    EXPECT_EQ(mended.exit_status, 0) << mended.err;
  }
  const RunResult again = RunKvl71(options);
  EXPECT_EQ(again.exit_status, 0) << again.out;
  EXPECT_EQ(again.out, "");
  options.args = {"-C", folder};
  ASSERT_EQ(RunKvl71(options).exit_status, 0);
  // All four entries count now: 1000 + 2000 + 3000 + 4000 bytes are 10 kilobytes.
  EXPECT_EQ(ReadFile(folder + "/COUNT"), "     4\r\n     10\r\n");
}

// --check --quiet: nothing for a clean collection; otherwise the problems
// and warnings parts of the report as they stand, with the same status.
TEST(CheckReport, QuietTellsOnlyProblemsAndWarnings) {
  TempDir clean;
  WriteTwoListings(clean);
  const RunResult quiet_clean = CheckIn(clean, {"--quiet"});
  EXPECT_EQ(quiet_clean.exit_status, 0);
  EXPECT_EQ(quiet_clean.out, "");
  EXPECT_EQ(quiet_clean.err, "");
  // The full report of a clean collection ends with 0 as well, so --quiet changes what is printed
  // and not the status.
  EXPECT_EQ(CheckIn(clean).exit_status, 0);

  // Warnings alone, then problems and warnings.
  TempDir warned;
  WriteFile(warned / "KVL.CFG", SampleConfig({"One"}, ""));
  // The LF hides B.ZIP inside the line of A.ZIP. That line has a good size, so the LF warning is
  // the only one.
  WriteFile(warned / "DIR1", "A.ZIP          1000\nB.ZIP\r\n");
  TempDir broken;
  WriteFile(broken / "KVL.CFG", SampleConfig({"One", "Two"}, ""));
  WriteFile(broken / "DIR1", "A.ZIP          1000\nB.ZIP\r\n");
  const struct {
    // References, so the folders made above have to outlive this table.
    const TempDir& dir;
    int status;
    std::string quiet;
  } cases[] = {
      {warned, 1,
       "Warnings:\n"
       "  DIR1:1: 1 LF line end without a CR: a line ends only at a CR, so they are read as part "
       "of a line; to end every line with CR LF: unix2dos <dir>/DIR1 (or sed -i 's/\\r*$/\\r/' "
       "<dir>/DIR1)\n"},
      {broken, 53,
       "Problems:\n"
       "  listing 2: File not found (53); the run ends here\n"
       "      \"DIR2\" = <dir>\\DIR2 -> <dir>/DIR2: No such file or directory\n"
       "\n"
       "Warnings:\n"
       "  DIR1:1: 1 LF line end without a CR: a line ends only at a CR, so they are read as part "
       "of a line; to end every line with CR LF: unix2dos <dir>/DIR1 (or sed -i 's/\\r*$/\\r/' "
       "<dir>/DIR1)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quiet);
    const RunResult quiet = CheckIn(c.dir, {"--quiet"});
    const RunResult full = CheckIn(c.dir);
    EXPECT_EQ(quiet.exit_status, c.status);
    EXPECT_EQ(full.exit_status, c.status);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(Normalised(quiet.out, c.dir), c.quiet);
    // The same lines as the full report's.
    const std::size_t from = full.out.find(c.status == 1 ? "\nWarnings:\n" : "\nProblems:\n");
    ASSERT_NE(from, std::string::npos);
    // The last blank line stands before the summary. The length reaches up to and including the
    // first of its two newlines, so the part keeps the newline of its last line and drops the
    // blank line and the summary. A blank line between problems and warnings stays in.
    std::string parts = full.out.substr(from + 1, full.out.rfind("\n\n") - from);
    EXPECT_EQ(quiet.out, parts);
  }
}

// A file that the device fails while it is read, not when it is opened:
// the problem ends with the system's reason, as for a refused open.
TEST(CheckReport, ADeviceFailureWhileReadingGivesTheSystemsReason) {
  TempDir dir;
  WriteFile(dir / "KVL.CFG", SampleConfig({"One"}, ""));
  std::vector<std::string> lines;
  // Enough lines to fill more than one block of 512 bytes, so that DIR1 needs the second read
  // which one of the cases lets fail.
  for (int k = 0; k < 40; ++k) lines.push_back(EntryLine("F" + std::to_string(k) + ".ZIP", k));
  WriteFile(dir / "DIR1", CrLfLines(lines));
  const struct {
    const char* file;
    // The first read of KVL.CFG fails before any line is known, so that problem names no line.
    // DIR1 fails at its second read, after some lines were delivered, and the problem tells the
    // line it had reached.
    int read;  // the read of that file that fails, from 1
    std::string problem;
  } cases[] = {
      {"KVL.CFG", 1,
       "  KVL.CFG: Device I/O error (57); the run ends here\n"
       "      \"KVL.CFG\" = <dir>\\KVL.CFG -> <dir>/KVL.CFG: Input/output error\n"},
      {"DIR1", 2,
       "  listing 1: Device I/O error (57), at line 12; the run ends here\n"
       "      \"DIR1\" = <dir>\\DIR1 -> <dir>/DIR1: Input/output error\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    RunOptions options;
    options.cwd = dir.path();
    // strace makes one read fail with EIO: -P limits it to calls on the one file, so `when` counts
    // the reads of that file alone. Its own output goes to /dev/null to keep it out of the
    // captured text, and it ends with the status of the program it runs.
    options.args = {"-f",          "-qq",
                    "-o",          "/dev/null",
                    "-P",          dir / c.file,
                    "-e",          "trace=read",
                    "-e",          "inject=read:error=EIO:when=" + std::to_string(c.read),
                    Kvl71Binary(), "--check"};
    options.env = {TracedSanitizerOptions()};
    const RunResult check = RunProgram("/usr/bin/strace", options);
    EXPECT_EQ(check.exit_status, 57) << check.err;
    const std::string report = Normalised(check.out, dir);
    const std::size_t from = report.find("\nProblems:\n");
    ASSERT_NE(from, std::string::npos) << report;
    // The heading with its two newlines is 11 characters long, so the text starts right behind it.
    // The length ends with the newline of the problem's last line, just before the blank line.
    EXPECT_EQ(report.substr(from + 11, report.find("\n\n", from + 1) - from - 10), c.problem);
  }
}

// A report that standard output does not take: the reason on standard
// error and status 3, whatever the check found; the quiet check of a clean
// collection has nothing to write and ends as ever.
TEST(CheckReport, AReportThatCannotBeWrittenEndsWithStatusThree) {
  TempDir clean;
  // This collection gives status 0 and the broken one, whose listing is missing, gives 53. A 3 in
  // the table therefore shows that the failed write takes the place of either status.
  WriteFile(clean / "KVL.CFG", SampleConfig({"One"}, ""));
  WriteFile(clean / "DIR1", CrLfLines(SampleListing()));
  TempDir broken;
  WriteFile(broken / "KVL.CFG", SampleConfig({"One"}, ""));
  // /dev/full refuses each write for lack of space, and >&- starts the program with standard
  // output closed. The last row is the counterpart: /dev/null takes the report, and the check's
  // own 53 comes through.
  const struct {
    const TempDir& dir;
    const char* options;
    const char* redirection;
    int status;
    std::string reason;  // empty: nothing on standard error
  } cases[] = {
      {clean, "--check", ">/dev/full", 3, "No space left on device"},
      {clean, "--check", ">&-", 3, "Bad file descriptor"},
      {broken, "--check", ">/dev/full", 3, "No space left on device"},
      {broken, "--check", ">&-", 3, "Bad file descriptor"},
      {broken, "--check --quiet", ">/dev/full", 3, "No space left on device"},
      {broken, "--check --quiet", ">&-", 3, "Bad file descriptor"},
      {clean, "--check --quiet", ">/dev/full", 0, ""},
      {clean, "--check --quiet", ">&-", 0, ""},
      {broken, "--check", ">/dev/null", 53, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.options) + " " + c.redirection);
    RunOptions options;
    options.cwd = c.dir.path();
    // A shell is needed here because the redirections are shell syntax.
    const RunResult result =
        RunShell(Kvl71Binary() + " " + c.options + " " + c.redirection, options);
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_EQ(result.err, c.reason.empty() ? ""
                                           : "kvl71: standard output: " + c.reason +
                                                 ": the check's report is not written\n");
  }
  // A pipe that nobody reads.
  RunOptions options;
  options.cwd = broken.path();
  options.args = {"--check"};
  // Writing to a pipe without a reader raises SIGPIPE, which by default kills the process. Status
  // 3 and the message show that the program outlives it and reports the error like any other.
  options.stdout_to = StandardOutput::kBrokenPipe;
  const RunResult piped = RunKvl71(options);
  EXPECT_EQ(piped.exit_status, 3);
  EXPECT_EQ(piped.err, "kvl71: standard output: Broken pipe: the check's report is not written\n");
}

// No clearing, no terminal control, no key prompt: on a terminal the report
// follows what was there, and the terminal's settings stay as they were.
TEST(CheckReport, LeavesTheTerminalAsItWas) {
  TempDir dir;
  WriteFile(dir / "KVL.CFG", SampleConfig({"One", "Two"}, ""));
  WriteFile(dir / "DIR1", CrLfLines(SampleListing()));
  // The terminal is 160 columns wide and 40 rows high so that the lines of the report do not wrap
  // and the text before it does not scroll away; the comparison below goes row by row.
  TerminalSession session(160, 40, dir.path(), RecordedRunScript(Kvl71Binary() + " --check"));
  session.Go();
  // The file "after" appears once the program has ended, so the screen is not captured halfway
  // through the report.
  ASSERT_TRUE(WaitForLine(dir / "after"));
  // The screen shows what was there, then the report as a file receives it.
  Screen expected = {kTextBeforeTheRun};
  // A second check in the same folder gives the same text because the check changes nothing there.
  // The paths need no replacing, as both reports name this folder.
  const std::string report = CheckIn(dir).out;
  // Cuts the report at its newlines. The report ends with one, so no last piece is lost.
  for (std::size_t start = 0, end; (end = report.find('\n', start)) != std::string::npos;
       start = end + 1) {
    expected.push_back(report.substr(start, end - start));
  }
  // Makes sure that the summary is the last row compared, so a report cut short cannot pass
  // unnoticed.
  ASSERT_EQ(expected.back(), "2 listings, 1 problem, 0 warnings");
  Screen screen = session.Capture();
  ASSERT_GE(screen.size(), expected.size());
  // The capture may hold rows below the report, which are cut off before the comparison.
  screen.resize(expected.size());
  EXPECT_EQ(screen, expected);
  // DIR2 was not written, so the check ends with 53 on a terminal too.
  EXPECT_EQ(ReadFile(dir / "status"), "53\n");
  EXPECT_EQ(ReadFile(dir / "before"), ReadFile(dir / "after"));
  // Listing 1 is complete and a run would have written COUNT and a header for it; the check leaves
  // neither behind.
  EXPECT_FALSE(FileExists(dir / "COUNT"));
  EXPECT_FALSE(FileExists(dir / "DIR1.HED"));
}

}  // namespace
