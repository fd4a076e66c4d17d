// Runs in one folder take turns: many runs started at once on a collection
// of many small listings, each with figures of its own, write every header
// as a lone run writes it and end as a lone run ends, also in a folder they
// cannot read; a run waits while the folder is locked, and says so on
// standard error when it has waited a second; a run where no lock can be had
// says so and goes on; and a user's lock around the run on KVL.CFG, as older
// advice had it, still works.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/child.h"
#include "support/collection.h"
#include "support/limits.h"

namespace {

using namespace testsupport;

constexpr int kListings = 200;
constexpr int kRuns = 40;
constexpr const char* kClock = "1994-03-15 12:00:00";

// Listing n holds n entries of n thousand bytes: n files, n * n kilobytes,
// figures that no other listing has.
void WriteCollection(const TempDir& dir) {
  std::vector<std::string> descriptions;
  for (int n = 1; n <= kListings; ++n) {
    descriptions.push_back("Listing " + std::to_string(n));
    std::vector<std::string> lines;
    for (int entry = 1; entry <= n; ++entry) {
      lines.push_back(EntryLine("FILE" + std::to_string(entry) + ".ZIP", 1000L * n));
    }
    WriteFile(dir / ("DIR" + std::to_string(n)), CrLfLines(lines));
  }
  WriteFile(dir / "KVL.CFG", SampleConfig(descriptions, ""));
}

// Every header of the collection, by name.
std::map<std::string, std::string> Headers(const TempDir& dir) {
  std::map<std::string, std::string> headers;
  for (int n = 1; n <= kListings; ++n) {
    const std::string name = "DIR" + std::to_string(n) + ".HED";
    headers[name] = FileExists(dir / name) ? ReadFile(dir / name) : "<missing>";
  }
  return headers;
}

RunOptions RunIn(const TempDir& dir, const std::string& program_args = "") {
  RunOptions options;
  options.cwd = dir.path();
  options.faketime = kClock;
  if (!program_args.empty()) options.args = {"-c", program_args};
  return options;
}

// The one line on standard error of a run that waited for the lock in `dir`.
std::string WaitingLine(const TempDir& dir) {
  return "kvl71: waiting for the run in progress in " + dir.path() + "\n";
}

// A program and how to start it.
struct Launch {
  std::string program;
  RunOptions options;
};

// Starts `count` programs at once, the k-th as `launch`(k) says (each with a
// capture folder of its own), and collects what each did.
std::vector<RunResult> RunAtOnce(int count, const std::function<Launch(int)>& launch) {
  std::vector<std::unique_ptr<TempDir>> captures;
  std::vector<StartedProgram> started;
  for (int k = 0; k < count; ++k) {
    captures.push_back(std::make_unique<TempDir>());
    const Launch how = launch(k);
    started.push_back(StartProgram(how.program, how.options, *captures.back()));
  }
  std::vector<RunResult> results;
  for (const StartedProgram& run : started) results.push_back(FinishProgram(run));
  return results;
}

// Compares every run and every header with what the lone run did.
void ExpectEveryRunAsTheLoneRun(const std::vector<RunResult>& runs, const RunResult& lone,
                                const std::map<std::string, std::string>& lone_headers,
                                const TempDir& dir) {
  for (std::size_t k = 0; k < runs.size(); ++k) {
    SCOPED_TRACE("run " + std::to_string(k));
    EXPECT_EQ(runs[k].exit_status, 0) << runs[k].err;
    EXPECT_EQ(runs[k].out, lone.out);
    // A run that waited a second for its turn says so, once.
    if (runs[k].err != WaitingLine(dir)) {
      EXPECT_EQ(runs[k].err, "");
    }
  }
  const auto headers = Headers(dir);
  int foreign = 0;
  for (const auto& [name, bytes] : lone_headers) {
    if (headers.at(name) != bytes) ++foreign;
  }
  EXPECT_EQ(foreign, 0) << foreign << " of " << kListings << " headers differ from the lone run's";
  EXPECT_EQ(ReadFile(dir / "COUNT"), "   200\r\n 40,000\r\n");
}

TEST(ConcurrentRuns, FortyRunsAtOnceWriteTheHeadersOfALoneRun) {
  TempDir dir;
  WriteCollection(dir);
  const RunResult lone = RunKvl71(RunIn(dir));
  ASSERT_EQ(lone.exit_status, 0) << lone.out;
  EXPECT_EQ(lone.err, "") << "a run that does not wait says nothing";
  const auto lone_headers = Headers(dir);
  // The figures are the listing's own: listing 7 has 7 files and 49 K.
  // Line 6 from each label to the end of its cell.
  const std::string& seventh = lone_headers.at("DIR7.HED");
  EXPECT_EQ(HeaderColumns(seventh, 6, 31, 45), "Files @X0F    7");
  EXPECT_EQ(HeaderColumns(seventh, 6, 57, 75), "K-Bytes@X0F      49");
  for (const auto& [name, bytes] : lone_headers) ASSERT_EQ(bytes.size(), 750u) << name;

  const auto runs = RunAtOnce(kRuns, [&](int) { return Launch{Kvl71Binary(), RunIn(dir)}; });
  ExpectEveryRunAsTheLoneRun(runs, lone, lone_headers, dir);
}

// A folder the runs may enter and write but not read (mode 0333, runs as
// nobody): they take turns all the same. (A file is made there only when
// the folder can be read, so COUNT and the headers are made beforehand.)
TEST(ConcurrentRuns, FortyRunsAtOnceInAFolderTheyCannotReadWriteTheHeadersOfALoneRun) {
  if (!CanBecomeNobody()) GTEST_SKIP() << kNeedsRoot;
  TempDir dir;
  WriteCollection(dir);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  RunOptions as_nobody = RunIn(dir);
  as_nobody.as_nobody = true;
  ASSERT_EQ(RunKvl71(as_nobody).exit_status, 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0333), 0);
  const RunResult lone = RunKvl71(as_nobody);
  ASSERT_EQ(lone.exit_status, 0) << lone.out << lone.err;
  EXPECT_EQ(lone.err, "");
  const auto lone_headers = Headers(dir);
  for (const auto& [name, bytes] : lone_headers) ASSERT_EQ(bytes.size(), 750u) << name;

  const auto runs = RunAtOnce(kRuns, [&](int) { return Launch{Kvl71Binary(), as_nobody}; });
  ExpectEveryRunAsTheLoneRun(runs, lone, lone_headers, dir);
}

TEST(ConcurrentRuns, ARunWaitsWhileTheFolderIsLockedAndSaysSoOnce) {
  TempDir dir;
  WriteCollection(dir);
  const RunResult lone = RunKvl71(RunIn(dir));
  ASSERT_EQ(lone.exit_status, 0);
  std::filesystem::remove(dir / "COUNT");
  std::filesystem::remove(dir / "DIR1.HED");
  // Not passed on to the run: the lock would go with the copy.
  const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(::flock(folder, LOCK_EX), 0);
  TempDir capture;
  const StartedProgram run = StartProgram(Kvl71Binary(), RunIn(dir), capture);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  int status = 0;
  EXPECT_EQ(::waitpid(run.pid, &status, WNOHANG), 0) << "the run did not wait";
  EXPECT_EQ(ReadFile(run.err_path), "") << "the notice came before a second had passed";
  ASSERT_TRUE(WaitForLine(run.err_path)) << "no notice";
  EXPECT_EQ(ReadFile(run.err_path), WaitingLine(dir));
  // Still waiting, with nothing on standard output and nothing written.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(::waitpid(run.pid, &status, WNOHANG), 0) << "the run did not wait";
  EXPECT_EQ(ReadFile(run.out_path), "");
  EXPECT_FALSE(FileExists(dir / "COUNT"));
  EXPECT_FALSE(FileExists(dir / "DIR1.HED"));
  ::close(folder);
  const RunResult result = FinishProgram(run);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, lone.out);
  EXPECT_EQ(result.err, WaitingLine(dir)) << "said more than once";
  EXPECT_EQ(ReadFile(dir / "COUNT"), "   200\r\n 40,000\r\n");
}

// Polls until another process holds the lock on `dir`, for ten seconds at
// most; returns whether one did.
bool HeldElsewhere(const TempDir& dir) {
  const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  const bool held = PollUntil([folder] {
    if (::flock(folder, LOCK_EX | LOCK_NB) != 0) return true;
    ::flock(folder, LOCK_UN);
    return false;
  });
  ::close(folder);
  return held;
}

// The lock held by a real run, one that waits on a listing that is a FIFO:
// a second run started meanwhile says once that it waits and does its work
// when the first one is done.
TEST(ConcurrentRuns, ARunWaitsForARunInProgressAndSaysSo) {
  TempDir dir;
  WriteFile(dir / "KVL.CFG", SampleConfig({"Held"}, ""));
  ASSERT_EQ(::mkfifo((dir / "DIR1").c_str(), 0644), 0);
  TempDir first_capture;
  const StartedProgram first = StartProgram(Kvl71Binary(), RunIn(dir), first_capture);
  ASSERT_TRUE(HeldElsewhere(dir)) << "the first run did not take the lock";
  TempDir second_capture;
  const StartedProgram second = StartProgram(Kvl71Binary(), RunIn(dir), second_capture);
  ASSERT_TRUE(WaitForLine(second.err_path)) << "no notice";
  EXPECT_EQ(ReadFile(second.err_path), WaitingLine(dir));
  int status = 0;
  EXPECT_EQ(::waitpid(second.pid, &status, WNOHANG), 0) << "the second run did not wait";
  EXPECT_FALSE(FileExists(dir / "COUNT"));

  // The first run reads its listing and ends; the second reads the FIFO in
  // turn, when a writer opens it.
  {
    std::ofstream fifo(dir / "DIR1");
    fifo << EntryLine("A.ZIP", 3000) << "\r\n";
  }
  const RunResult first_result = FinishProgram(first);
  EXPECT_EQ(first_result.exit_status, 0);
  EXPECT_EQ(first_result.err, "");
  {
    std::ofstream fifo(dir / "DIR1");
    fifo << EntryLine("B.ZIP", 5000) << "\r\n" << EntryLine("C.ZIP", 5000) << "\r\n";
  }
  const RunResult second_result = FinishProgram(second);
  EXPECT_EQ(second_result.exit_status, 0);
  EXPECT_EQ(second_result.err, WaitingLine(dir));
  EXPECT_EQ(ReadFile(dir / "COUNT"), "     2\r\n     10\r\n");
}

// A file system without locks, as strace makes it: the run says so in one
// line on standard error and does its work.
TEST(ConcurrentRuns, WhereNoLockCanBeHadTheRunSaysSoAndGoesOn) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/strace"))
      << "strace is missing (scripts/install-deps)";
  TempDir dir;
  WriteCollection(dir);
  const RunResult lone = RunKvl71(RunIn(dir));
  ASSERT_EQ(lone.exit_status, 0);
  const auto lone_headers = Headers(dir);
  std::filesystem::remove(dir / "COUNT");

  RunOptions options = RunIn(dir);
  options.args = {"-f", "-qq", "-o", "/dev/null", "-e", "inject=flock:error=ENOLCK", Kvl71Binary()};
  const RunResult run = RunProgram("/usr/bin/strace", options);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, lone.out);
  EXPECT_EQ(run.err, "kvl71: cannot lock " + dir.path() +
                         ": No locks available; going on without the lock\n");
  EXPECT_EQ(Headers(dir), lone_headers);
  EXPECT_EQ(ReadFile(dir / "COUNT"), "   200\r\n 40,000\r\n");
}

// `flock KVL.CFG kvl71` locks another object than the run's own lock, so
// runs under it neither wait for ever nor overlap with plain runs.
TEST(ConcurrentRuns, AUsersFlockOnTheConfigurationNeitherDeadlocksNorMixes) {
  TempDir dir;
  WriteCollection(dir);
  const RunResult lone = RunKvl71(RunIn(dir));
  ASSERT_EQ(lone.exit_status, 0);
  const auto lone_headers = Headers(dir);

  const std::string under_flock = "exec timeout 60 flock KVL.CFG " + Kvl71Binary();
  const auto runs = RunAtOnce(20, [&](int k) {
    return k % 2 == 0 ? Launch{"/bin/sh", RunIn(dir, under_flock)}
                      : Launch{Kvl71Binary(), RunIn(dir)};
  });
  ExpectEveryRunAsTheLoneRun(runs, lone, lone_headers, dir);
}

}  // namespace
