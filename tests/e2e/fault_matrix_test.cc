// Real faults end to end: the real kvl71 on a small collection with a full
// disk (a file-size limit in the child), files and folders it may not read or
// write (an unprivileged child), folders where files should be, and inputs of
// junk, of 100 MB, of overlong lines and of LF-only line ends. Each case
// checks the error, the exit status, the console output and every file left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/collection.h"
#include "support/faults_in_the_way.h"
#include "support/report.h"

namespace {

using namespace testsupport;

// The clock of every run, so that headers of different runs compare byte
// for byte.
const std::string kFixedClock = "@1994-03-15 12:00:00";

const std::string kProgress1 = "Creating & Updating  DIR1.HED\r\n";
const std::string kProgress2 = "Creating & Updating  DIR2.HED\r\n";

const std::vector<std::string>& kListing = SampleListing();

struct Options {
  bool as_nobody = false;
};

// Runs kvl71 with a file-size limit and its standard output on a pipe: the
// limit applies to every file the child writes, so a captured standard output
// in a file would lose the report.
RunResult RunLimitedIn(const TempDir& dir, long limit) {
  RunOptions options;
  options.cwd = dir.path();
  options.faketime = kFixedClock;
  options.file_size_limit = limit;
  options.stdout_to = StandardOutput::kPiped;
  return RunKvl71(options);
}

RunResult RunIn(const TempDir& dir, const Options& how = {}) {
  RunOptions options;
  options.cwd = dir.path();
  options.faketime = kFixedClock;
  options.as_nobody = how.as_nobody;
  return RunKvl71(options);
}

// Runs kvl71 under a 60-second bound: a hang shows as exit status 124.
RunResult RunBoundedIn(const TempDir& dir) {
  RunOptions options;
  options.cwd = dir.path();
  options.args = {"60", Kvl71Binary()};
  return RunProgram("/usr/bin/timeout", options);
}

// What a complete run leaves: the two headers and COUNT.
struct GoodFiles {
  std::string header1, header2, count;
};

GoodFiles CompleteRun() {
  TempDir dir;
  WriteTwoListings(dir);
  const RunResult result = RunIn(dir);
  EXPECT_EQ(result.exit_status, 0) << result.out;
  EXPECT_EQ(result.out, kProgress1 + kProgress2);
  GoodFiles good{ReadFile(dir / "DIR1.HED"), ReadFile(dir / "DIR2.HED"), ReadFile(dir / "COUNT")};
  EXPECT_EQ(good.header1.size(), 750u);
  EXPECT_EQ(good.header2.size(), 750u);
  EXPECT_EQ(good.count, "     2\r\n    126\r\n");
  return good;
}

// The disk fills at every byte offset: below 17 bytes while "COUNT" is
// written, from 17 to 749 while the header of listing 1 is written (COUNT
// takes 17 bytes first), and at 750 everything fits.
TEST(FaultMatrix, DiskFullAtEveryOffsetOfCountAndHeader) {
  const GoodFiles good = CompleteRun();
  ASSERT_EQ(good.count.size(), 17u);
  const std::string old_header2 = "an old header of listing 2";
  for (long limit = 0; limit <= 750; ++limit) {
    SCOPED_TRACE("file size limit " + std::to_string(limit));
    TempDir dir;
    WriteTwoListings(dir);
    WriteFile(dir / "DIR2.HED", old_header2);
    const RunResult result = RunLimitedIn(dir, limit);
    const auto size = static_cast<std::size_t>(limit);
    if (limit == 750) {
      EXPECT_EQ(result.exit_status, 0);
      EXPECT_EQ(result.out, kProgress1 + kProgress2);
      EXPECT_EQ(ReadFile(dir / "DIR1.HED"), good.header1);
      EXPECT_EQ(ReadFile(dir / "DIR2.HED"), good.header2);
      EXPECT_EQ(ReadFile(dir / "COUNT"), good.count);
    } else if (size < good.count.size()) {
      EXPECT_EQ(result.exit_status, 61);
      EXPECT_TRUE(IsReport(result.out, "Disk full"));
      EXPECT_EQ(ReadFile(dir / "COUNT"), good.count.substr(0, size));
      EXPECT_FALSE(FileExists(dir / "DIR1.HED"));
      EXPECT_EQ(ReadFile(dir / "DIR2.HED"), old_header2);
    } else {
      EXPECT_EQ(result.exit_status, 61);
      EXPECT_TRUE(IsReportAfter(result.out, kProgress1, "Disk full"));
      EXPECT_EQ(ReadFile(dir / "COUNT"), good.count);
      EXPECT_EQ(ReadFile(dir / "DIR1.HED"), good.header1.substr(0, size));
      EXPECT_EQ(ReadFile(dir / "DIR2.HED"), old_header2);
    }
    EXPECT_EQ(ReadFile(dir / "DIR1"), CrLfLines(kListing));
    if (HasFailure()) break;  // one offset's report is enough
  }
}

// Files and folders in the way: each case spoils the two-listing collection
// and gives the error the run ends with; a header or COUNT in the way is
// left as it was, or COUNT written whole.
TEST(FaultMatrix, FilesAndFoldersInTheWay) {
  const GoodFiles good = CompleteRun();
  ForEachCase(FaultsInTheWay(), [&](const FaultInTheWay& c) {
    TempDir dir;
    WriteTwoListings(dir, c.folder);
    c.spoil(dir);
    const RunResult result = RunIn(dir, {.as_nobody = c.as_nobody});
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_TRUE(IsReport(result.out, c.message));
    EXPECT_FALSE(FileExists(dir / "DIR2.HED"));
    const std::string folder = std::string(c.folder) == "LISTS\\" ? "LISTS/" : "";
    struct stat st;
    if (stat((dir / (folder + "DIR1.HED")).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      EXPECT_EQ(ReadFile(dir / (folder + "DIR1.HED")), kOldBytes) << "the header was changed";
    }
    if (stat((dir / "COUNT").c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      // COUNT is written only after its listing was read, and then whole.
      const std::string count = ReadFile(dir / "COUNT");
      EXPECT_TRUE(count == kOldBytes || count == good.count) << count;
    }
    // Nothing outside the collection is written or made through a link.
    if (FileExists(dir / kOutsideFolder)) {
      EXPECT_EQ(ReadFile(dir / kOutsideFile), kOldBytes);
      EXPECT_FALSE(FileExists(dir / kOutsideNewFile));
    }
  });
}

// A listing that is a folder cannot be read as a file: the run ends with a
// clear error before anything is written for it.
TEST(FaultMatrix, ListingThatIsAFolder) {
  TempDir dir;
  WriteFile(dir / "KVL.CFG", SampleConfig({"One", "Two"}, ""));
  WriteFile(dir / "DIR1", CrLfLines(kListing));
  MakeDir(dir / "DIR2");
  const RunResult result = RunIn(dir);
  EXPECT_NE(result.exit_status, 0);
  EXPECT_EQ(result.signal, 0);
  EXPECT_TRUE(IsReportAfter(result.out, kProgress1, "File not found") ||
              IsReportAfter(result.out, kProgress1, "Path/File access error"))
      << result.out;
  EXPECT_EQ(ReadFile(dir / "DIR1.HED").size(), 750u);
  EXPECT_FALSE(FileExists(dir / "DIR2.HED"));
}

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// Every error a run on junk may end with; anything else (a crash, a hang,
// an unexpected error) is a fault.
bool IsClearEnd(const RunResult& result) {
  static const int kClear[] = {0, 6, 7, 9, 13, 14, 52, 53, 64, 76};
  for (int status : kClear) {
    if (result.exit_status == status) return result.signal == 0;
  }
  return false;
}

TEST(FaultMatrix, JunkConfigurationAndListings) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TempDir dir;
    WriteFile(dir / "KVL.CFG",
              seed % 2 == 0 ? RandomBytes(2000 * seed, seed) : SampleConfig({"One", "Two"}, ""));
    WriteFile(dir / "DIR1", RandomBytes(3000 * seed, seed + 100));
    WriteFile(dir / "DIR2", RandomBytes(100, seed + 200));
    const RunResult result = RunBoundedIn(dir);
    EXPECT_TRUE(IsClearEnd(result)) << "status " << result.exit_status << ": " << result.out;
    if (result.exit_status == 0 && seed % 2 == 1) {
      EXPECT_EQ(ReadFile(dir / "DIR1.HED").size(), 750u);
      EXPECT_EQ(ReadFile(dir / "DIR2.HED").size(), 750u);
    }
  }
}

// A 100 MB listing of entry lines is read whole, one line at a time.
TEST(FaultMatrix, HundredMegabyteListingGivesItsTotals) {
  TempDir dir;
  WriteFile(dir / "KVL.CFG", SampleConfig({"Big"}, ""));
  const std::string line = EntryLine("FILE.ZIP", 1000) + "\r\n";
  const std::size_t count = 100'000'000 / line.size() + 1;
  {
    std::string block;
    for (int i = 0; i < 10000; ++i) block += line;
    FILE* out = std::fopen((dir / "DIR1").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    for (std::size_t written = 0; written < count; written += 10000) {
      const std::size_t lines = std::min<std::size_t>(10000, count - written);
      std::fwrite(block.data(), line.size(), lines, out);
    }
    std::fclose(out);
  }
  const RunResult result = RunBoundedIn(dir);
  ASSERT_EQ(result.exit_status, 0) << result.out;
  // count files of 1000 bytes: count kilobytes, both wider than the fields.
  std::string digits = std::to_string(count), grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  EXPECT_EQ(ReadFile(dir / "COUNT"), "%" + grouped + "\r\n%" + grouped + "\r\n");
  EXPECT_EQ(ReadFile(dir / "DIR1.HED").size(), 750u);
}

// A 100 MB configuration of lines has more lines than its table holds; one
// of junk bytes ends with a clear error as well.
TEST(FaultMatrix, HundredMegabyteConfiguration) {
  TempDir dir;
  std::string lines;
  while (lines.size() < 100'000'000) lines += "2 listings and a remark to fill the line\r\n";
  WriteFile(dir / "KVL.CFG", lines);
  RunResult result = RunBoundedIn(dir);
  EXPECT_EQ(result.exit_status, 9);
  EXPECT_TRUE(IsReport(result.out, "Subscript out of range"));
  EXPECT_FALSE(FileExists(dir / "COUNT"));

  // Junk without a 0x1A, which would end the file at once: too many lines
  // or more than the text space holds.
  std::string junk = RandomBytes(100'000'000, 7);
  for (char& c : junk) {
    if (c == '\x1A') c = 'Z';
  }
  WriteFile(dir / "KVL.CFG", junk);
  result = RunBoundedIn(dir);
  EXPECT_TRUE(result.exit_status == 9 || result.exit_status == 14) << result.out;
  EXPECT_TRUE(IsReport(result.out, "Subscript out of range") ||
              IsReport(result.out, "Out of string space"));
}

// A line longer than 32,767 bytes, in the configuration or in a listing,
// ends the run with "Out of string space"; a listing with LF-only line ends
// is one long line.
TEST(FaultMatrix, OverlongLinesAndLfOnlyLineEnds) {
  const std::string long_line(32768, 'X');
  {
    TempDir dir;
    WriteFile(dir / "KVL.CFG", "1\r\n" + long_line + "\r\n");
    const RunResult result = RunBoundedIn(dir);
    EXPECT_EQ(result.exit_status, 14);
    EXPECT_TRUE(IsReport(result.out, "Out of string space"));
  }
  {
    TempDir dir;
    WriteFile(dir / "KVL.CFG", SampleConfig({"One"}, ""));
    WriteFile(dir / "DIR1", CrLfLines(kListing) + long_line + "\r\n");
    const RunResult result = RunBoundedIn(dir);
    EXPECT_EQ(result.exit_status, 14);
    EXPECT_TRUE(IsReport(result.out, "Out of string space"));
    EXPECT_FALSE(FileExists(dir / "DIR1.HED"));
  }
  {
    // LF-only: the whole listing is one line, an entry whose size field is
    // columns 15-21 of its first part.
    TempDir dir;
    WriteFile(dir / "KVL.CFG", SampleConfig({"One"}, ""));
    std::string lf_only;
    for (const std::string& line : kListing) lf_only += line + "\n";
    WriteFile(dir / "DIR1", lf_only);
    const RunResult result = RunBoundedIn(dir);
    ASSERT_EQ(result.exit_status, 0) << result.out;
    EXPECT_EQ(ReadFile(dir / "COUNT"), "     1\r\n    123\r\n");
    EXPECT_EQ(ReadFile(dir / "DIR1.HED").size(), 750u);
  }
  {
    // An LF-only configuration is one line: its leading number counts, every
    // other value is empty, and the listings lie in the current folder.
    TempDir dir;
    std::string config = SampleConfig({"One", "Two"}, "");
    for (std::size_t at = config.find("\r\n"); at != std::string::npos; at = config.find("\r\n")) {
      config.erase(at, 1);
    }
    WriteFile(dir / "KVL.CFG", config);
    WriteFile(dir / "DIR1", CrLfLines(kListing));
    WriteFile(dir / "DIR2", "");
    const RunResult result = RunBoundedIn(dir);
    ASSERT_EQ(result.exit_status, 0) << result.out;
    EXPECT_EQ(result.out, kProgress1 + kProgress2);
    EXPECT_EQ(ReadFile(dir / "DIR1.HED").size(), 750u);
    EXPECT_EQ(ReadFile(dir / "DIR2.HED").size(), 750u);
  }
  {
    // A long listing with LF-only line ends is one line past the limit.
    TempDir dir;
    WriteFile(dir / "KVL.CFG", SampleConfig({"One"}, ""));
    std::string lf_only;
    while (lf_only.size() <= 40000) lf_only += EntryLine("FILE.ZIP", 1000) + "\n";
    WriteFile(dir / "DIR1", lf_only);
    const RunResult result = RunBoundedIn(dir);
    EXPECT_EQ(result.exit_status, 14);
    EXPECT_TRUE(IsReport(result.out, "Out of string space"));
  }
}

// A run as root in a collection that another, unprivileged account owns and
// may write: that account plants symbolic links where COUNT or a header is
// written, to a file of root's elsewhere in /tmp or to a name there that does
// not exist. The run refuses each link (75) before writing a byte, leaves the
// file it points at as it was and makes no file at a dangling one's target;
// --check names the link and its target and gives the same status.
TEST(FaultMatrix, RootRunNeverWritesThroughALinkAnotherAccountPlanted) {
  if (!CanBecomeNobody()) GTEST_SKIP() << kNeedsRoot;
  TempDir elsewhere;
  const std::string victim = elsewhere / "victim";
  const std::string made = elsewhere / "made";
  struct Case {
    const char* entry;
    std::string target;
    std::string progress;  // the progress lines before the refusal
  };
  const Case cases[] = {
      {"COUNT", victim, ""},
      {"COUNT", made, ""},
      {"LISTS/DIR1.HED", victim, ""},
      {"LISTS/DIR1.HED", made, ""},
      {"LISTS/dir2.hed", victim, "Creating & Updating  LISTS\\DIR1.HED\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " -> " + c.target);
    WriteFile(victim, "secret\n");
    ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
    TempDir dir;
    MakeDir(dir / "LISTS");
    WriteFile(dir / "KVL.CFG", SampleConfig({"One", "Two"}, "LISTS\\"));
    WriteFile(dir / "LISTS/DIR1", CrLfLines(kListing));
    WriteFile(dir / "LISTS/DIR2", CrLfLines(kListing));
    RunOptions as_root;
    as_root.cwd = dir.path();
    const RunResult chowned = RunShell("chown -R 65534:65534 .", as_root);
    ASSERT_EQ(chowned.exit_status, 0) << chowned.err;
    RunOptions as_nobody;
    as_nobody.cwd = dir.path();
    as_nobody.as_nobody = true;
    const RunResult planted = RunShell("ln -s '" + c.target + "' " + c.entry, as_nobody);
    ASSERT_EQ(planted.exit_status, 0) << planted.err;

    RunOptions check;
    check.cwd = dir.path();
    check.args = {"--check"};
    const RunResult checked = RunKvl71(check);
    EXPECT_EQ(checked.exit_status, 75) << checked.out;
    EXPECT_NE(checked.out.find("a symbolic link to " + c.target), std::string::npos) << checked.out;
    EXPECT_NE(checked.out.find("-> " + (dir / c.entry)), std::string::npos) << checked.out;

    const RunResult result = RunIn(dir);
    EXPECT_EQ(result.exit_status, 75);
    EXPECT_TRUE(IsReportAfter(result.out, c.progress, "Path/File access error")) << result.out;
    EXPECT_EQ(ReadFile(victim), "secret\n");
    EXPECT_FALSE(FileExists(made));
    struct stat st;
    ASSERT_EQ(lstat((dir / c.entry).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link itself stays";
  }
}

}  // namespace
