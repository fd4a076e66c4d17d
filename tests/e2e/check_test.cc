// kvl71 --check against the run itself: on every fault case of the run and
// on a few hundred generated collections, valid and broken, the check's
// status agrees with the run's (0 exactly when the check gives 0 or 1, the
// same error number otherwise), the Files and K-Bytes it reports are the
// cells of the headers the run then writes, and the check leaves every file,
// folder and time stamp as they were.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/collection.h"
#include "support/faults_in_the_way.h"

namespace {

using namespace testsupport;

// What lstat tells of an entry, with a file's content.
struct EntryState {
  struct stat st;
  std::string content;
};

// A symbolic link's access time is left out: the system sets it whenever the
// link is read or followed, and the check reads a link that stands where a
// run would write, to name its target. Its target is its content.
bool SameState(const EntryState& a, const EntryState& b, bool with_access_time) {
  const struct stat &x = a.st, &y = b.st;
  if (S_ISLNK(x.st_mode)) with_access_time = false;
  return x.st_ino == y.st_ino && x.st_mode == y.st_mode && x.st_nlink == y.st_nlink &&
         x.st_uid == y.st_uid && x.st_size == y.st_size && x.st_mtim.tv_sec == y.st_mtim.tv_sec &&
         x.st_mtim.tv_nsec == y.st_mtim.tv_nsec && x.st_ctim.tv_sec == y.st_ctim.tv_sec &&
         x.st_ctim.tv_nsec == y.st_ctim.tv_nsec &&
         (!with_access_time ||
          (x.st_atim.tv_sec == y.st_atim.tv_sec && x.st_atim.tv_nsec == y.st_atim.tv_nsec)) &&
         a.content == b.content;
}

// Opens for reading without changing the access time (the tests run as
// the owner of their files, or as root).
int OpenKeepingAccessTime(const std::string& path, int flags) {
  return open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME | flags);
}

// Every entry under `path`, and `path` itself, by path; read so that no
// access time changes.
void AddEntries(const std::string& path, std::map<std::string, EntryState>* entries) {
  EntryState& state = (*entries)[path];
  lstat(path.c_str(), &state.st);
  if (S_ISREG(state.st.st_mode)) {
    const int fd = OpenKeepingAccessTime(path, 0);
    char buffer[65536];
    for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;) {
      state.content.append(buffer, static_cast<std::size_t>(n));
    }
    if (fd >= 0) close(fd);
    return;
  }
  if (S_ISLNK(state.st.st_mode)) {
    char target[4096];
    const ssize_t n = readlink(path.c_str(), target, sizeof target);
    if (n > 0) state.content.assign(target, static_cast<std::size_t>(n));
    return;
  }
  if (!S_ISDIR(state.st.st_mode)) return;
  const int fd = OpenKeepingAccessTime(path, O_DIRECTORY);
  DIR* folder = fd < 0 ? nullptr : fdopendir(fd);
  if (folder == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(folder);
  for (const std::string& name : names) AddEntries(path + "/" + name, entries);
}

std::map<std::string, EntryState> Snapshot(const std::string& root) {
  std::map<std::string, EntryState> entries;
  AddEntries(root, &entries);
  return entries;
}

::testing::AssertionResult Unchanged(const std::map<std::string, EntryState>& before,
                                     const std::map<std::string, EntryState>& after,
                                     bool with_access_time) {
  for (const auto& [path, state] : after) {
    const auto was = before.find(path);
    if (was == before.end()) return ::testing::AssertionFailure() << "new: " << path;
    if (!SameState(was->second, state, with_access_time)) {
      return ::testing::AssertionFailure() << "changed: " << path;
    }
  }
  if (before.size() != after.size()) return ::testing::AssertionFailure() << "an entry is gone";
  return ::testing::AssertionSuccess();
}

RunResult RunWith(const TempDir& dir, std::vector<std::string> args, bool as_nobody,
                  int umask = -1) {
  RunOptions options;
  options.umask = umask;
  options.cwd = dir.path();
  options.args = std::move(args);
  options.as_nobody = as_nobody;
  return RunKvl71(options);
}

// A listing row of the report: the file found and its two cells.
struct Row {
  std::string path;
  std::string files, kilobytes;
  bool header_exists = false;
};

std::vector<Row> RowsOf(const std::string& report) {
  std::vector<Row> rows;
  std::istringstream lines(report);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t arrow = line.find(" -> ");
    const std::size_t files = line.find("  Files ");
    const std::size_t kilobytes = line.find("  K-Bytes ");
    if (arrow == std::string::npos || files == std::string::npos ||
        kilobytes == std::string::npos) {
      continue;
    }
    rows.push_back({line.substr(arrow + 4, files - arrow - 4), line.substr(files + 8, 5),
                    line.substr(kilobytes + 10, 7),
                    line.find("  header exists") != std::string::npos});
  }
  return rows;
}

// The last line of the report: "N listings, P problems, W warnings".
std::string LastLine(const std::string& report) {
  const std::size_t start = report.rfind('\n', report.size() - 2);
  return report.substr(start + 1);
}

// The N of the last line, or -1 when it does not start with a number.
int ListingCount(const std::string& report) {
  int listings = -1;
  std::istringstream(LastLine(report)) >> listings;
  return listings;
}

// Checks the collection in `dir`, then runs it, and compares; returns the
// check's report.
std::string ExpectCheckAgreesWithRun(const TempDir& dir, bool as_nobody = false, int umask = -1) {
  const auto before = Snapshot(dir.path());
  const RunResult check = RunWith(dir, {"--check"}, as_nobody, umask);
  // A reader that does not own a file cannot keep its access time from the
  // system, so as another user the access times are left out.
  EXPECT_TRUE(Unchanged(before, Snapshot(dir.path()), !as_nobody));
  EXPECT_EQ(check.err, "");
  EXPECT_EQ(check.signal, 0);
  EXPECT_EQ(check.out.find_first_of("\r\x1b"), std::string::npos) << "plain LF text";
  if (check.out.empty() || check.out.back() != '\n') {
    ADD_FAILURE() << "no report: " << check.out;
    return check.out;
  }
  EXPECT_NE(LastLine(check.out).find(" listing"), std::string::npos) << LastLine(check.out);

  const RunResult run = RunWith(dir, {}, as_nobody, umask);
  if (run.exit_status == 0) {
    EXPECT_TRUE(check.exit_status == 0 || check.exit_status == 1)
        << "check " << check.exit_status << "\n"
        << check.out;
    EXPECT_EQ(check.exit_status == 1, check.out.find("\nWarnings: none\n") == std::string::npos);
  } else {
    EXPECT_EQ(check.exit_status, run.exit_status) << check.out << run.out;
    // The run stops where the check's first problem is: after the progress
    // lines of the listings before it.
    std::size_t progress = 0;
    for (std::size_t at = run.out.find("Creating & Updating"); at != std::string::npos;
         at = run.out.find("Creating & Updating", at + 1)) {
      ++progress;
    }
    const std::size_t problems = check.out.find("\nProblems:\n  ");
    if (problems == std::string::npos) {
      ADD_FAILURE() << "no problem reported: " << check.out;
      return check.out;
    }
    const std::string first = check.out.substr(problems + 13, 20);
    const std::string expected = progress == 0 && first.starts_with("KVL.CFG:")
                                     ? "KVL.CFG:"
                                     : "listing " + std::to_string(progress + 1) + ":";
    EXPECT_TRUE(first.starts_with(expected)) << check.out << run.out;
    return check.out;
  }
  const std::vector<Row> rows = RowsOf(check.out);
  EXPECT_EQ(static_cast<int>(rows.size()), ListingCount(check.out)) << check.out;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    const std::string header_path = row.path + ".HED";
    EXPECT_EQ(row.header_exists, before.count(header_path) == 1);
    const std::string header = ReadFile(header_path);
    EXPECT_EQ(header.size(), 750u);
    EXPECT_EQ(row.files, HeaderColumns(header, 6, 41, 45));
    EXPECT_EQ(row.kilobytes, HeaderColumns(header, 6, 69, 75));
  }
  return check.out;
}

const std::vector<std::string>& kListing = SampleListing();

// The fault cases of the run, those of the files and folders in its way and
// more: each spoils the two-listing collection.
TEST(Check, AgreesWithTheRunOnItsFaultCases) {
  struct Case {
    const char* name;
    const char* folder;
    bool as_nobody;
    void (*spoil)(const TempDir&);
    int umask = -1;
  };
  std::vector<Case> cases;
  for (const FaultInTheWay& f : FaultsInTheWay()) {
    cases.push_back({f.name, f.folder, f.as_nobody, f.spoil});
  }
  cases.insert(
      cases.end(),
      {
          {"complete", "", false, [](const TempDir&) {}},
          {"missing KVL.CFG", "", false, [](const TempDir& d) { unlink((d / "KVL.CFG").c_str()); }},
          {"missing listing 2", "", false, [](const TempDir& d) { unlink((d / "DIR2").c_str()); }},
          {"missing listing 1", "", false, [](const TempDir& d) { unlink((d / "DIR1").c_str()); }},
          {"read-only working folder", "", true,
           [](const TempDir& d) { chmod(d.path().c_str(), 0555); }},
          {"folder where the header of listing 2 should be", "", false,
           [](const TempDir& d) { MakeDir(d / "DIR2.HED"); }},
          {"folder where the listing should be", "", false,
           [](const TempDir& d) {
             unlink((d / "DIR2").c_str());
             MakeDir(d / "DIR2");
           }},
          {"unreadable listing 2", "", true,
           [](const TempDir& d) { chmod((d / "DIR2").c_str(), 0200); }},
          {"unreadable KVL.CFG", "", true,
           [](const TempDir& d) { chmod((d / "KVL.CFG").c_str(), 0200); }},
          {"missing folder", "GONE\\", false, [](const TempDir&) {}},
          {"bad file name", "A+B\\", false, [](const TempDir&) {}},
          {"other drive", "D:\\", false, [](const TempDir&) {}},
          {"folder with a dot, so that the header name has two", "X.Y", false,
           [](const TempDir& d) {
             WriteFile(d / "X.YDIR1", CrLfLines(kListing));
             WriteFile(d / "X.YDIR2", CrLfLines(kListing));
           }},
          {"listing folder in another case", "lists\\", false,
           [](const TempDir& d) {
             MakeDir(d / "LISTS");
             WriteFile(d / "LISTS/DIR1", CrLfLines(kListing));
             WriteFile(d / "LISTS/DIR2", CrLfLines(kListing));
           }},
          {"overlong listing line", "", false,
           [](const TempDir& d) { WriteFile(d / "DIR2", std::string(32768, 'X') + "\r\n"); }},
          {"overflowing size", "", false,
           [](const TempDir& d) { WriteFile(d / "DIR2", CrLfLines({"BIG.ZIP       1D999"})); }},
          {"type mark in a size", "", false,
           [](const TempDir& d) { WriteFile(d / "DIR2", CrLfLines({"ODD.ZIP       %12"})); }},
          {"LF-only listing", "", false,
           [](const TempDir& d) {
             WriteFile(d / "DIR1", "A.ZIP          1000\nB.ZIP          2000\n");
           }},
          {"KVL.CFG of 251 lines", "", false,
           [](const TempDir& d) {
             std::string lines;
             for (int k = 0; k < 251; ++k) lines += "2\r\n";
             WriteFile(d / "KVL.CFG", lines);
           }},
          {"negative DirectoryCount", "", false,
           [](const TempDir& d) { WriteFile(d / "KVL.CFG", "-1\r\n"); }},
          {"DirectoryCount beyond 16 bits", "", false,
           [](const TempDir& d) { WriteFile(d / "KVL.CFG", "40000\r\n"); }},
          {"DirectoryCount 242", "", false,
           [](const TempDir& d) { WriteFile(d / "KVL.CFG", "242\r\n"); }},
          {"empty KVL.CFG", "", false, [](const TempDir& d) { WriteFile(d / "KVL.CFG", ""); }},
          {"new files without the owner's write right", "", true, [](const TempDir&) {}, 0222},
          {"new files without the owner's read right", "", true, [](const TempDir&) {}, 0444},
          {"LF-only KVL.CFG", "", false,
           [](const TempDir& d) {
             std::string config = SampleConfig({"One", "Two"}, "");
             std::erase(config, '\r');
             WriteFile(d / "KVL.CFG", config);
           }},
      });
  ForEachCase(cases, [](const Case& c) {
    TempDir dir;
    WriteTwoListings(dir, c.folder);
    c.spoil(dir);
    ExpectCheckAgreesWithRun(dir, c.as_nobody, c.umask);
  });
}

// Under a file-size limit that COUNT cannot take, the check writes COUNT's
// figures where the limit holds as well and ends where the run ends, with
// the system's reason, and leaves the folder as it was.
TEST(Check, AgreesWithTheRunUnderAFileSizeLimit) {
  TempDir dir;
  WriteTwoListings(dir, "");
  const auto before = Snapshot(dir.path());
  RunOptions options;
  options.cwd = dir.path();
  options.file_size_limit = 0;
  options.stdout_to = StandardOutput::kPiped;
  options.args = {"--check"};
  const RunResult check = RunKvl71(options);
  EXPECT_TRUE(Unchanged(before, Snapshot(dir.path()), true));
  EXPECT_NE(check.out.find("  listing 1: Disk full (61), stopping all 2 listings; the run ends "
                           "here\n      \"COUNT\" = "),
            std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("/COUNT: File too large\n"), std::string::npos) << check.out;
  options.args = {};
  const RunResult run = RunKvl71(options);
  EXPECT_EQ(run.exit_status, 61) << run.out;
  EXPECT_EQ(check.exit_status, run.exit_status);
}

// The check writes COUNT and the headers into files in memory; a collection
// of many listings must not hold more handles for that than a run holds, so
// that under a small limit of open files the check ends where the run ends.
TEST(Check, AgreesWithTheRunUnderALimitOfOpenFiles) {
  TempDir dir;
  constexpr int kListings = 60;
  std::vector<std::string> descriptions(kListings, "Files");
  WriteFile(dir / "KVL.CFG", SampleConfig(descriptions, ""));
  for (int n = 1; n <= kListings; ++n) {
    WriteFile(dir / ("DIR" + std::to_string(n)), CrLfLines(kListing));
  }
  RunOptions options;
  options.cwd = dir.path();
  options.open_files_limit = 16;
  options.args = {"--check", "--quiet"};
  const RunResult check = RunKvl71(options);
  EXPECT_EQ(check.exit_status, 0) << check.out;
  EXPECT_EQ(check.out, "");
  options.args = {};
  const RunResult run = RunKvl71(options);
  EXPECT_EQ(run.exit_status, 0) << run.out;
  EXPECT_TRUE(FileExists(dir / ("DIR" + std::to_string(kListings) + ".HED")));
}

// A KVL.CFG that fills the text space to within a few bytes fails at the
// step of the run that holds the most at that margin: from the shortest
// filler line that fails a run, through every step of every listing, to the
// longest, which fails while KVL.CFG is read, the check must end where the
// run ends, to the byte: also where the figure texts run out of space while
// COUNT is open.
TEST(Check, AgreesWithTheRunWhereTheTextSpaceRunsOut) {
  auto write = [](const TempDir& dir, std::size_t filler) {
    std::string config = SampleConfig({"One", "Two"}, "");
    config += std::string(28000, 'G') + "\r\n" + std::string(filler, 'F') + "\r\n";
    WriteFile(dir / "KVL.CFG", config);
    // No line of listing 1 holds more than its figure texts.
    WriteFile(dir / "DIR1", "");
    WriteFile(dir / "DIR2", CrLfLines(kListing));
  };
  // The shortest filler line that a run fails with.
  std::size_t low = 0, high = 32767;
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    TempDir dir;
    write(dir, middle);
    if (RunWith(dir, {}, false).exit_status != 0) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  ASSERT_GT(low, 2u);
  ASSERT_LT(low, 32767u) << "the filler never made the run fail";
  // Where the run ends changes only at a few margins: each change is
  // checked with the margins on either side of it.
  std::string before;
  for (std::size_t filler = low - 1; filler < 32767; ++filler) {
    TempDir dir;
    write(dir, filler);
    const RunResult run = RunWith(dir, {}, false);
    // The report's address names the step that failed.
    const std::string end = std::to_string(run.exit_status) + run.out;
    if (end == before) continue;
    before = end;
    std::string report;
    for (std::size_t margin = filler - 1; margin <= filler + 1; ++margin) {
      SCOPED_TRACE("filler of " + std::to_string(margin));
      TempDir fresh;
      write(fresh, margin);
      report = ExpectCheckAgreesWithRun(fresh);
    }
    if (HasFailure() || report.find("\nProblems:\n  KVL.CFG:") != std::string::npos) break;
  }
}

// What strace saw a program do with the file at `path`: how often it was
// opened and how many bytes were read from it.
struct FileTraffic {
  int opens = 0;
  long bytes_read = 0;
};

FileTraffic TrafficOf(const std::string& trace, const std::string& path) {
  FileTraffic traffic;
  std::istringstream lines(trace);
  std::string line, fd;
  auto result = [](const std::string& l) { return l.substr(l.rfind(" = ") + 3); };
  while (std::getline(lines, line)) {
    if (line.starts_with("openat(") && line.find("\"" + path + "\"") != std::string::npos &&
        result(line)[0] != '-') {
      ++traffic.opens;
      fd = result(line);
    } else if (!fd.empty() && line.starts_with("read(" + fd + ",")) {
      traffic.bytes_read += std::stol(result(line));
    } else if (!fd.empty() && line.starts_with("close(" + fd + ")")) {
      fd.clear();
    }
  }
  return traffic;
}

// The check reads each listing as the run does: opened once, each byte read
// once; and it opens nothing for writing.
TEST(Check, ReadsEachListingOnceAsTheRunDoes) {
  TempDir dir;
  MakeDir(dir / "LISTS");
  WriteFile(dir / "KVL.CFG", SampleConfig({"One", "Two"}, "LISTS\\"));
  std::string lines;
  for (int k = 0; k < 3000; ++k) lines += EntryLine("F" + std::to_string(k) + ".ZIP", k) + "\r\n";
  WriteFile(dir / "LISTS/DIR1", lines);
  WriteFile(dir / "LISTS/DIR2", CrLfLines(kListing) +
                                    "\x1A"
                                    "after the end mark\r\n");
  for (const bool check : {true, false}) {
    SCOPED_TRACE(check ? "check" : "run");
    RunOptions options;
    options.cwd = dir.path();
    options.args = {"-qq", "-e", "trace=openat,read,close", "-o", dir / "trace", Kvl71Binary()};
    if (check) options.args.push_back("--check");
    options.env = {TracedSanitizerOptions()};
    const RunResult result = RunProgram("/usr/bin/strace", options);
    ASSERT_EQ(result.exit_status, 0) << result.out << result.err;
    const std::string trace = ReadFile(dir / "trace");
    const FileTraffic one = TrafficOf(trace, dir / "LISTS/DIR1");
    EXPECT_EQ(one.opens, 1);
    EXPECT_EQ(one.bytes_read, static_cast<long>(lines.size()));
    const FileTraffic two = TrafficOf(trace, dir / "LISTS/DIR2");
    EXPECT_EQ(two.opens, 1);
    EXPECT_EQ(two.bytes_read, static_cast<long>(ReadFile(dir / "LISTS/DIR2").size()));
    if (check) {
      EXPECT_EQ(trace.find("O_WRONLY"), std::string::npos) << trace;
      EXPECT_EQ(trace.find("O_CREAT"), std::string::npos);
    }
  }
}

// A generated collection: a KVL.CFG of up to six listings with values drawn
// from the kinds users write, valid and broken, and listings of every kind
// of line.
class CollectionMaker {
 public:
  explicit CollectionMaker(unsigned seed) : random_(seed) {}

  void WriteInto(const TempDir& dir);

 private:
  template <typename T, std::size_t N>
  const T& Pick(const T (&choices)[N]) {
    return choices[random_() % N];
  }
  bool Chance(unsigned percent) { return random_() % 100 < percent; }
  std::string ListingLine();
  std::string Listing();

  std::mt19937 random_;
};

std::string CollectionMaker::ListingLine() {
  static const std::string kOthers[] = {
      "%remark",
      "",
      "                                continuation of the description",
      "\tTABBED.ZIP    1234 01-15-94  indented with a tab",
      "README",
      "SEPARATED.ZIP 123,456 01-15-94  thousands separator",
      "SHORT.ZIP       12",
      "BLANKS.ZIP      1 2 3",
      "NEGATIVE.ZIP    -500",
      "HEX.ZIP       &H1F",
      "CP437.ZIP     \x82\x83\x84 01-15-94  high bytes",
      std::string("NUL.ZIP         1\0"
                  "2",
                  19),
  };
  if (Chance(70)) {
    return EntryLine("FILE" + std::to_string(random_() % 1000) + ".ZIP",
                     static_cast<long>(random_() % 10'000'000));
  }
  if (Chance(3)) return "BIG.ZIP       1D999";  // Overflow
  if (Chance(3)) return "ODD.ZIP       %12";    // Type mismatch
  return Pick(kOthers);
}

std::string CollectionMaker::Listing() {
  const bool lf_only = Chance(10);
  std::string listing;
  const unsigned lines = Chance(3) ? 10000 + random_() % 200 : random_() % 30;
  for (unsigned k = 0; k < lines; ++k) listing += ListingLine() + (lf_only ? "\n" : "\r\n");
  if (Chance(5))
    listing +=
        "\x1A"
        "AFTER.ZIP     999999\r\n";
  return listing;
}

void CollectionMaker::WriteInto(const TempDir& dir) {
  static const char* const kDescriptions[] = {
      "Communications programs",
      "",
      "Games and entertainment",
      "A description longer than its thirty-six positions",
      "M\xc3\xbasica & Logiciels \xe2\x80\x93 f\xc3\xbcr Modems",
      "Utilities\tfor the disk",
  };
  static const char* const kTitles[] = {"Example Software Library", "",
                                        "A title that is longer than thirty-four characters",
                                        "Caf\xc3\xa9 library"};
  static const char* const kColours[] = {"@X09", "@X0C", "@X0E",        "@X0F",  "@X0A", "@x0f",
                                         "@X9",  "",     "@X0F remark", "@X0F ", "@X 9"};
  static const char* const kFolders[] = {"",        "LISTS\\", "LISTS", "LISTS\\ ",
                                         "lists\\", "GONE\\",  "A+B\\", "DOWNLOADS\\",
                                         "D:\\",    "LISTS/",  "X.Y\\"};
  const int count = static_cast<int>(random_() % 7);
  std::string count_text = std::to_string(count);
  static const char* const kOddCounts[] = {"ten", "", " 3", "3 listings", "2.5", "1E1", "0"};
  static const char* const kBadCounts[] = {"-1", "99999", "242"};
  if (Chance(10)) count_text = Pick(kOddCounts);
  if (Chance(2)) count_text = Pick(kBadCounts);
  const std::string folder = Chance(60) ? "LISTS\\" : Pick(kFolders);

  std::vector<std::string> lines = {count_text};
  for (int n = 1; n <= count; ++n) lines.push_back(Pick(kDescriptions));
  lines.push_back(folder);
  lines.push_back(Pick(kTitles));
  lines.push_back(Chance(20) ? "A subtitle too long" : "Daily update");
  for (int k = 0; k < 5; ++k) lines.push_back(Chance(80) ? kColours[k] : Pick(kColours));
  if (Chance(10)) lines.resize(lines.size() - 1 - random_() % 5);
  if (Chance(10)) lines.insert(lines.end(), 1 + random_() % 4, "a remark after the colours");
  std::string config = CrLfLines(lines);
  if (Chance(5)) std::erase(config, '\r');
  WriteFile(dir / "KVL.CFG", config);

  // The listings lie where the folder line most likely points.
  MakeDir(dir / "LISTS");
  MakeDir(dir / "DOWNLOAD.S");
  MakeDir(dir / "X.Y");
  const std::string place = folder == "LISTS"         ? "LISTS"
                            : folder == "DOWNLOADS\\" ? "DOWNLOAD.S/"
                            : folder == "X.Y\\"       ? "X.Y/"
                            : folder.empty() || folder == "D:\\" || folder == "A+B\\" ? ""
                                                                                      : "LISTS/";
  for (int n = 1; n <= 7; ++n) {
    const std::string listing = place + "DIR" + std::to_string(n);
    if (Chance(8)) continue;  // missing
    if (Chance(2)) {
      MakeDir(dir / listing);
      continue;
    }
    WriteFile(dir / listing, Listing());
    if (Chance(15)) {
      WriteFile(dir / (listing + ".HED"), "an old header");
    } else if (Chance(2)) {
      MakeDir(dir / (listing + ".HED"));
    }
  }
  if (Chance(3)) MakeDir(dir / "COUNT");
  if (Chance(10)) WriteFile(dir / "COUNT", "old figures\r\n");
}

TEST(Check, AgreesWithTheRunOnGeneratedCollections) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TempDir dir;
    CollectionMaker(seed).WriteInto(dir);
    ExpectCheckAgreesWithRun(dir);
    if (HasFailure()) break;  // one collection's report is enough
  }
}

}  // namespace
