// The header job end to end: the real kvl71 on real collections in
// temporary folders, every file it leaves and everything it prints.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/collection.h"
#include "support/limits.h"
#include "support/report.h"

namespace {

using namespace testsupport;

constexpr const char* kDay = "1994-03-15 12:00:00";

const std::vector<std::string>& kSampleListing = SampleListing();

RunResult RunIn(const TempDir& dir, const std::string& day = kDay) {
  RunOptions options;
  options.cwd = dir.path();
  options.faketime = day;
  return RunKvl71(options);
}

// The files cell (columns 41-45) and the kilobyte cell (69-75) of line 6.
std::string FilesCell(const std::string& header) { return HeaderColumns(header, 6, 41, 45); }
std::string KilobytesCell(const std::string& header) { return HeaderColumns(header, 6, 69, 75); }
std::string DateCell(const std::string& header) { return HeaderColumns(header, 6, 99, 108); }

TEST(HeaderJob, SampleCollectionGivesTheComposedHeaderByteForByte) {
  TempDir dir;
  MakeDir(dir / "LISTS");
  const std::string folder = "C:" + dir.path() + "/LISTS/";
  std::string folder_dos = folder;
  for (char& c : folder_dos) {
    if (c == '/') c = '\\';
  }
  WriteFile(dir / "KVL.CFG",
            SampleConfig({"Communications programs", "Games and entertainment"}, folder_dos));
  WriteFile(dir / "LISTS/DIR1", CrLfLines(kSampleListing));
  WriteFile(dir / "LISTS/DIR2", "");

  const RunResult result = RunIn(dir);
  ASSERT_EQ(result.exit_status, 0) << result.out;
  EXPECT_EQ(result.out, "Creating & Updating  " + folder_dos + "DIR1.HED\r\n" +
                            "Creating & Updating  " + folder_dos + "DIR2.HED\r\n");

  const std::string expected_utf8 =
      ReadFile(std::string(KVL71_SOURCE_DIR) + "/tests/e2e/fixtures/sample_header.utf8");
  std::string expected = Cp437FromUtf8(expected_utf8);
  // The fixture has LF line ends and a final LF; the header has CR LF and none.
  std::string with_crlf;
  for (char c : expected) with_crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  with_crlf.resize(with_crlf.size() - 2);
  const std::string header = ReadFile(dir / "LISTS/DIR1.HED");
  ASSERT_EQ(header.size(), 750u);
  EXPECT_EQ(header, with_crlf);
  EXPECT_EQ(header.back(), '7');

  // COUNT holds the figures of the last listing: 0 files, 0 K.
  EXPECT_EQ(ReadFile(dir / "COUNT"), "     0\r\n      0\r\n");
  const std::string header2 = ReadFile(dir / "LISTS/DIR2.HED");
  ASSERT_EQ(header2.size(), 750u);
  EXPECT_EQ(FilesCell(header2), "    0");
  EXPECT_EQ(KilobytesCell(header2), "      0");
  EXPECT_EQ(HeaderColumns(header2, 4, 49, 84), "Games and entertainment             ");
  EXPECT_EQ(DateCell(header2), "03-15-1994");
}

TEST(HeaderJob, CountHoldsTheFiguresOfTheLastListing) {
  TempDir dir;
  WriteFile(dir / "KVL.CFG", SampleConfig({"One"}, ""));
  // 123 entries of 4,532,922 bytes in all: 4,533 K.
  std::vector<std::string> listing;
  for (int i = 0; i < 122; ++i) listing.push_back(EntryLine("F" + std::to_string(i), 37138));
  listing.push_back(EntryLine("LAST", 2086));
  WriteFile(dir / "DIR1", CrLfLines(listing));
  ASSERT_EQ(RunIn(dir).exit_status, 0);
  const std::string count = ReadFile(dir / "COUNT");
  EXPECT_EQ(count, "   123\r\n  4,533\r\n");
  EXPECT_EQ(count.size(), 17u);
  const std::string header = ReadFile(dir / "DIR1.HED");
  EXPECT_EQ(FilesCell(header), "  123");
  EXPECT_EQ(KilobytesCell(header), "  4,533");
}

TEST(HeaderJob, MissingConfigurationEndsWithFileNotFoundAndWritesNothing) {
  TempDir dir;
  const RunResult result = RunIn(dir);
  EXPECT_EQ(result.exit_status, 53);
  EXPECT_TRUE(IsReport(result.out, "File not found"));
  EXPECT_FALSE(FileExists(dir / "COUNT"));
}

TEST(HeaderJob, MissingListingStopsTheRunAfterTheHeadersBeforeIt) {
  TempDir dir;
  WriteFile(dir / "KVL.CFG", SampleConfig({"One", "Two", "Three"}, ""));
  WriteFile(dir / "DIR1", CrLfLines(kSampleListing));
  WriteFile(dir / "DIR3", CrLfLines(kSampleListing));
  const RunResult result = RunIn(dir);
  EXPECT_EQ(result.exit_status, 53);
  const std::string progress = "Creating & Updating  DIR1.HED\r\n";
  ASSERT_TRUE(IsReportAfter(result.out, progress, "File not found"));
  EXPECT_EQ(ReadFile(dir / "DIR1.HED").size(), 750u);
  EXPECT_FALSE(FileExists(dir / "DIR2.HED"));
  EXPECT_FALSE(FileExists(dir / "DIR3.HED"));
  EXPECT_EQ(ReadFile(dir / "COUNT"), "     2\r\n    126\r\n");
}

// The names are completed with the working folder, which may be deeper than
// the 129 characters a full name may hold.
TEST(HeaderJob, RunsFromAWorkingFolderOfAnyDepth) {
  TempDir top;
  std::string deep = top.path();
  while (deep.size() < 300) deep += "/" + std::string(40, 'd');
  MakeDir(deep);
  WriteFile(deep + "/KVL.CFG", SampleConfig({"One"}, ""));
  WriteFile(deep + "/DIR1", CrLfLines(kSampleListing));
  RunOptions options;
  options.cwd = deep;
  options.faketime = kDay;
  const RunResult result = RunKvl71(options);
  EXPECT_EQ(result.exit_status, 0) << result.out;
  EXPECT_EQ(result.out, "Creating & Updating  DIR1.HED\r\n");
  EXPECT_EQ(FilesCell(ReadFile(deep + "/DIR1.HED")), "    2");
}

// A working folder longer than the longest path Linux names (PATH_MAX, 4,096
// bytes) cannot be obtained: the run ends with 68 "Device unavailable" before
// it reads or writes a file. The folders are made, and removed, one level at
// a time through handles, since no path names the deepest of them.
TEST(HeaderJob, WorkingFolderLongerThanALinuxPathIsDeviceUnavailable) {
  TempDir top;
  const std::string name(250, 'd');
  std::vector<int> levels = {::open(top.path().c_str(), O_DIRECTORY)};
  std::string deep = top.path();
  while (deep.size() <= 4096) {
    ASSERT_EQ(::mkdirat(levels.back(), name.c_str(), 0777), 0);
    levels.push_back(::openat(levels.back(), name.c_str(), O_DIRECTORY));
    ASSERT_GE(levels.back(), 0);
    deep += "/" + name;
  }
  const auto write_file = [&](const char* file, const std::string& bytes) {
    const int fd = ::openat(levels.back(), file, O_WRONLY | O_CREAT, 0666);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  };
  write_file("KVL.CFG", SampleConfig({"One"}, ""));
  write_file("DIR1", CrLfLines(kSampleListing));
  RunOptions options;
  options.cwd = deep;
  const RunResult result = RunKvl71(options);
  EXPECT_EQ(result.exit_status, 68);
  EXPECT_TRUE(IsReport(result.out, "Device unavailable"));
  std::set<std::string> entries;
  DIR* folder = ::fdopendir(::dup(levels.back()));
  while (const dirent* entry = ::readdir(folder)) entries.insert(entry->d_name);
  ::closedir(folder);
  EXPECT_EQ(entries, (std::set<std::string>{".", "..", "KVL.CFG", "DIR1"}));
  ::unlinkat(levels.back(), "KVL.CFG", 0);
  ::unlinkat(levels.back(), "DIR1", 0);
  for (std::size_t i = levels.size() - 1; i > 0; --i) {
    ::close(levels[i]);
    ::unlinkat(levels[i - 1], name.c_str(), AT_REMOVEDIR);
  }
  ::close(levels[0]);
}

// A new COUNT and a new header are written through the descriptor that
// created them, so a mask that leaves their owner no write right (0277) does
// not refuse them to the run that makes them; they keep the mode it gives.
TEST(HeaderJob, NewFilesAreWrittenWhateverTheFileModeMask) {
  if (!CanBecomeNobody()) GTEST_SKIP() << kNeedsRoot;
  TempDir dir;
  WriteFile(dir / "KVL.CFG", SampleConfig({"One"}, ""));
  WriteFile(dir / "DIR1", CrLfLines(kSampleListing));
  RunOptions options;
  options.cwd = dir.path();
  options.as_nobody = true;
  options.umask = 0277;
  const RunResult result = RunKvl71(options);
  EXPECT_EQ(result.exit_status, 0) << result.out;
  EXPECT_EQ(ReadFile(dir / "COUNT"), "     2\r\n    126\r\n");
  EXPECT_EQ(FilesCell(ReadFile(dir / "DIR1.HED")), "    2");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "DIR1.HED").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0400u);
}

TEST(HeaderJob, MissingFolderEndsWithPathNotFound) {
  TempDir dir;
  WriteFile(dir / "KVL.CFG", SampleConfig({"One"}, "NOSUCH\\"));
  const RunResult result = RunIn(dir);
  EXPECT_EQ(result.exit_status, 76);
  EXPECT_TRUE(IsReport(result.out, "Path not found"));
}

// Line 1 of KVL.CFG: how many listings it names, or how the run ends.
TEST(HeaderJob, FirstConfigurationLineDecidesTheListingCount) {
  struct Case {
    std::string line1;
    int status;    // exit status
    int listings;  // headers written when the run is complete
  };
  const std::vector<Case> cases = {
      {"0", 0, 0},          {"", 0, 0},           {"letters only", 0, 0}, {"2.5", 0, 2},
      {"3.5", 0, 4},        {"5 listings", 0, 5}, {"-1", 9, 0},           {"-3", 9, 0},
      {"2 e5 files", 6, 0}, {"241", 0, 241},      {"242", 9, 0},          {"0.4", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line 1: \"" + c.line1 + "\"");
    TempDir dir;
    std::vector<std::string> lines = {c.line1};
    for (int i = 0; i < 245; ++i) lines.push_back("");
    lines.resize(250);
    WriteFile(dir / "KVL.CFG", CrLfLines(lines));
    for (int n = 1; n <= 241; ++n) WriteFile(dir / ("DIR" + std::to_string(n)), "");
    const RunResult result = RunIn(dir);
    EXPECT_EQ(result.exit_status, c.status);
    int headers = 0;
    for (int n = 1; n <= 241; ++n)
      headers += FileExists(dir / ("DIR" + std::to_string(n) + ".HED"));
    EXPECT_EQ(headers, c.listings);
    EXPECT_EQ(FileExists(dir / "COUNT"), c.listings > 0);
    if (c.status == 0 && c.listings == 0) {
      EXPECT_EQ(result.out, "");
    }
  }
}

TEST(HeaderJob, ConfigurationOfMoreThan250LinesEndsWithSubscriptOutOfRange) {
  TempDir dir;
  std::vector<std::string> lines(251, "");
  lines[0] = "1";
  WriteFile(dir / "KVL.CFG", CrLfLines(lines));
  WriteFile(dir / "DIR1", "");
  const RunResult result = RunIn(dir);
  EXPECT_EQ(result.exit_status, 9);
  EXPECT_TRUE(IsReport(result.out, "Subscript out of range"));
  EXPECT_FALSE(FileExists(dir / "DIR1.HED"));
  EXPECT_FALSE(FileExists(dir / "COUNT"));
  // 250 lines are fine.
  lines.pop_back();
  WriteFile(dir / "KVL.CFG", CrLfLines(lines));
  EXPECT_EQ(RunIn(dir).exit_status, 0);
  EXPECT_TRUE(FileExists(dir / "DIR1.HED"));
}

TEST(HeaderJob, SizeFieldThatCannotBeReadEndsTheRunAfterEarlierHeaders) {
  struct Case {
    std::string field;
    int status;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{{"    %  ", 13, "Type mismatch"},
                                         {" 50000%", 13, "Type mismatch"},
                                         {" 1E400 ", 6, "Overflow"}}) {
    SCOPED_TRACE(c.field);
    TempDir dir;
    WriteFile(dir / "KVL.CFG", SampleConfig({"One", "Two"}, ""));
    WriteFile(dir / "DIR1", CrLfLines(kSampleListing));
    WriteFile(dir / "DIR2",
              CrLfLines({"GOOD.ZIP      " + std::string("    100"), "BAD.ZIP       " + c.field}));
    const RunResult result = RunIn(dir);
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_TRUE(IsReportAfter(result.out, "Creating & Updating  DIR1.HED\r\n", c.message));
    EXPECT_EQ(ReadFile(dir / "DIR1.HED").size(), 750u);
    EXPECT_FALSE(FileExists(dir / "DIR2.HED"));
    EXPECT_EQ(ReadFile(dir / "COUNT"), "     2\r\n    126\r\n");
  }
}

// Every header starts from the template and totals of 0: nothing of the
// listing before it, neither its figures nor the tail of a longer
// description, is left in it.
TEST(HeaderJob, TotalsAndTextsStartAfreshForEveryListing) {
  TempDir dir;
  const std::vector<std::string> descriptions = {"A description longer than the rest", "B", "C",
                                                 "D"};
  WriteFile(dir / "KVL.CFG", SampleConfig(descriptions, ""));
  WriteFile(dir / "DIR1", CrLfLines(kSampleListing));
  WriteFile(dir / "DIR2", CrLfLines({"", "%only remarks", " indented", "   also"}));
  WriteFile(dir / "DIR3", CrLfLines({EntryLine("ONE", 1500)}));
  WriteFile(dir / "DIR4", "");
  ASSERT_EQ(RunIn(dir).exit_status, 0);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"    2", "    126"}, {"    0", "      0"}, {"    1", "      2"}, {"    0", "      0"}};
  for (int n = 1; n <= 4; ++n) {
    const std::string header = ReadFile(dir / ("DIR" + std::to_string(n) + ".HED"));
    EXPECT_EQ(FilesCell(header), expected[n - 1].first) << n;
    EXPECT_EQ(KilobytesCell(header), expected[n - 1].second) << n;
    std::string description = descriptions[static_cast<std::size_t>(n - 1)];
    description.resize(36, ' ');
    EXPECT_EQ(HeaderColumns(header, 4, 49, 84), description) << n;
  }
}

// The label and the name are two texts: a name that does not fit after the
// label starts a line of its own, and the label's line keeps its blanks.
TEST(HeaderJob, ProgressLineBreaksBeforeAHeaderNameThatDoesNotFit) {
  TempDir dir;
  std::string folder;  // 54 characters: the header name has 62
  for (int i = 0; i < 6; ++i) folder += "ABCDEFGH\\";
  MakeDir(dir / "ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH");
  WriteFile(dir / "KVL.CFG", SampleConfig({"One"}, folder));
  WriteFile(dir / "ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/DIR1",
            CrLfLines(kSampleListing));
  const RunResult result = RunIn(dir);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, "Creating & Updating  \r\n" + folder + "DIR1.HED\r\n");
}

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(HeaderJob, WritesOnlyHeadersAndCount) {
  TempDir dir;
  WriteFile(dir / "KVL.CFG", SampleConfig({"A", "B"}, ""));
  WriteFile(dir / "DIR1", CrLfLines(kSampleListing));
  WriteFile(dir / "DIR2", CrLfLines(kSampleListing));
  const std::string listing = ReadFile(dir / "DIR1");
  ASSERT_EQ(RunIn(dir).exit_status, 0);
  EXPECT_EQ(FilesIn(dir.path()),
            (std::set<std::string>{"KVL.CFG", "DIR1", "DIR2", "DIR1.HED", "DIR2.HED", "COUNT"}));
  EXPECT_EQ(ReadFile(dir / "DIR1"), listing);
}

TEST(HeaderJob, ColourLinesGiveAtMostFourCharacters) {
  TempDir dir;
  WriteFile(dir / "KVL.CFG", CrLfLines({"1", "One", "", "Title", "Sub", "@X09 frame colour", "@X0",
                                        "", "@X0F", "@X0A"}));
  WriteFile(dir / "DIR1", CrLfLines(kSampleListing));
  ASSERT_EQ(RunIn(dir).exit_status, 0);
  const std::string header = ReadFile(dir / "DIR1.HED");
  EXPECT_EQ(HeaderColumns(header, 1, 1, 6), "@X09\xDA\xC4");
  EXPECT_EQ(HeaderColumns(header, 2, 7, 11), "@X0 \xDC");
  EXPECT_EQ(HeaderColumns(header, 2, 27, 35), "    Title");
}

TEST(HeaderJob, KilobytesRoundHalfUp) {
  const std::vector<std::pair<long, std::string>> cases = {
      {499, "      0"},  {500, "      1"},    {1499, "      1"},
      {1500, "      2"}, {999499, "    999"}, {999500, "  1,000"}};
  TempDir dir;
  std::vector<std::string> descriptions(cases.size(), "x");
  WriteFile(dir / "KVL.CFG", SampleConfig(descriptions, ""));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    WriteFile(dir / ("DIR" + std::to_string(i + 1)), CrLfLines({EntryLine("F", cases[i].first)}));
  }
  ASSERT_EQ(RunIn(dir).exit_status, 0);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(KilobytesCell(ReadFile(dir / ("DIR" + std::to_string(i + 1) + ".HED"))),
              cases[i].second)
        << cases[i].first << " bytes";
  }
}

TEST(HeaderJob, FilesCellShowsLargeCountsWithinItsFivePositions) {
  const std::vector<std::pair<int, std::string>> cases = {
      {9999, "9,999"}, {10000, "10000"}, {99999, "99999"}, {100000, "*****"}};
  TempDir dir;
  std::vector<std::string> descriptions(cases.size(), "x");
  WriteFile(dir / "KVL.CFG", SampleConfig(descriptions, ""));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::string listing;
    for (int k = 0; k < cases[i].first; ++k) listing += "F\r\n";
    WriteFile(dir / ("DIR" + std::to_string(i + 1)), listing);
  }
  ASSERT_EQ(RunIn(dir).exit_status, 0);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string header = ReadFile(dir / ("DIR" + std::to_string(i + 1) + ".HED"));
    EXPECT_EQ(header.size(), 750u);
    EXPECT_EQ(FilesCell(header), cases[i].second) << cases[i].first << " files";
    EXPECT_EQ(HeaderColumns(header, 6, 37, 40), "@X0F");
  }
  // COUNT keeps the picture text of the last listing.
  EXPECT_EQ(ReadFile(dir / "COUNT"), "%100,000\r\n      0\r\n");
}

TEST(HeaderJob, ExistingHeaderAndCountAreReplaced) {
  TempDir dir;
  WriteFile(dir / "KVL.CFG", SampleConfig({"One"}, ""));
  WriteFile(dir / "DIR1", CrLfLines(kSampleListing));
  WriteFile(dir / "DIR1.HED", std::string(5000, '\x01'));
  WriteFile(dir / "COUNT", std::string(300, 'y'));
  ASSERT_EQ(RunIn(dir).exit_status, 0);
  const std::string first = ReadFile(dir / "DIR1.HED");
  EXPECT_EQ(first.size(), 750u);
  EXPECT_EQ(first.find('\x01'), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "COUNT"), "     2\r\n    126\r\n");
  ASSERT_EQ(RunIn(dir).exit_status, 0);
  EXPECT_EQ(ReadFile(dir / "DIR1.HED"), first);
}

TEST(HeaderJob, HeadersWrittenAcrossMidnightCarryTheirOwnDates) {
  // The clock comes from a file that the test changes while kvl71 waits for
  // listing 2, a named pipe, to be written.
  TempDir dir;
  WriteFile(dir / "KVL.CFG", SampleConfig({"One", "Two"}, ""));
  WriteFile(dir / "DIR1", CrLfLines(kSampleListing));
  ASSERT_EQ(system(("mkfifo " + (dir / "DIR2")).c_str()), 0);
  WriteFile(dir / "clock", "1994-03-15 23:59:59\n");

  RunOptions options;
  options.cwd = dir.path();
  options.env = {"LD_PRELOAD=" + LibFaketime(), "FAKETIME_TIMESTAMP_FILE=" + (dir / "clock"),
                 "FAKETIME_NO_CACHE=1"};
  TempDir capture;
  const StartedProgram run = StartProgram(Kvl71Binary(), options, capture);
  for (int i = 0;
       i < 1000 && !(FileExists(dir / "DIR1.HED") && ReadFile(dir / "DIR1.HED").size() == 750);
       ++i) {
    usleep(10000);
  }
  WriteFile(dir / "clock", "1994-03-16 00:00:01\n");
  WriteFile(dir / "DIR2", CrLfLines(kSampleListing));  // opens the pipe: kvl71 goes on
  const RunResult result = FinishProgram(run);
  ASSERT_EQ(result.exit_status, 0) << result.out;
  EXPECT_EQ(DateCell(ReadFile(dir / "DIR1.HED")), "03-15-1994");
  EXPECT_EQ(DateCell(ReadFile(dir / "DIR2.HED")), "03-16-1994");
}

// Where the listings lie: the folder line is put in front of "DIR" as it is.
TEST(HeaderJob, ListingFolderForms) {
  struct Case {
    std::string folder;   // as KVL.CFG gives it
    std::string create;   // the folder that holds the listing, under the run folder
    std::string run_in;   // the folder kvl71 runs in, under the temporary folder
    std::string listing;  // the listing's path, under the temporary folder
  };
  const std::vector<Case> cases = {
      {"", "", "", "DIR1"},
      {"LISTS\\", "LISTS", "", "LISTS/DIR1"},
      {"lists\\", "LISTS", "", "LISTS/DIR1"},
      {"LST", "", "", "LSTDIR1"},
      {"..\\LISTS\\", "LISTS", "RUN", "LISTS/DIR1"},
      {"DOWNLOADS\\", "DOWNLOAD.S", "", "DOWNLOAD.S/DIR1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("folder \"" + c.folder + "\"");
    TempDir dir;
    const std::string run_in = c.run_in.empty() ? dir.path() : dir / c.run_in;
    MakeDir(run_in);
    if (!c.create.empty()) MakeDir(dir / c.create);
    WriteFile(run_in + "/KVL.CFG", SampleConfig({"One"}, c.folder));
    WriteFile(dir / c.listing, CrLfLines(kSampleListing));
    RunOptions options;
    options.cwd = run_in;
    options.faketime = kDay;
    const RunResult result = RunKvl71(options);
    ASSERT_EQ(result.exit_status, 0) << result.out;
    EXPECT_EQ(result.out, "Creating & Updating  " + c.folder + "DIR1.HED\r\n");
    EXPECT_EQ(ReadFile(dir / (c.listing + ".HED")).size(), 750u);
    EXPECT_EQ(ReadFile(run_in + "/COUNT"), "     2\r\n    126\r\n");
  }
}

TEST(HeaderJob, FolderWithoutBackslashJoinsTheNameUnderTheNameRules) {
  // "LISTS" + "DIR1" is LISTSDIR1: nine characters, so it opens as
  // LISTSDIR.1, and its header name LISTSDIR1.HED holds a second dot.
  TempDir dir;
  WriteFile(dir / "KVL.CFG", SampleConfig({"One"}, "LISTS"));
  WriteFile(dir / "LISTSDIR.1", CrLfLines(kSampleListing));
  const RunResult result = RunIn(dir);
  EXPECT_EQ(result.exit_status, 64);
  EXPECT_TRUE(IsReport(result.out, "Bad file name"));
  EXPECT_EQ(ReadFile(dir / "COUNT"), "     2\r\n    126\r\n");
}

}  // namespace
