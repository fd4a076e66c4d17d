// The fault sweep: the real kvl71 on a small collection whose headers exist
// (one of them under another letter case), run once cleanly under strace to
// list its system calls, then once for every occurrence of every call it
// makes after its start with an error injected there (EIO, ENOSPC, EACCES,
// EINTR, and ENOENT where a folder is read), and once with SIGKILL delivered
// there. Every outcome is checked:
// a run that ends with 0 leaves the files of the clean run; one that fails
// ends with the error the injected refusal maps to and its report; whatever
// the end, each header and COUNT holds its old content, a beginning of its
// new content or its new content, the listings are untouched, and no
// listing has two headers. An interrupted call is made again, so EINTR
// never changes the run.
//
// Beside it: the cuts a run makes in replacing its files, traced for a table
// of old headers and COUNT files (none on a rerun), and a run under a
// file-size limit killed at each of its calls.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child.h"
#include "support/collection.h"
#include "support/limits.h"
#include "support/report.h"

extern char** environ;

namespace {

using namespace testsupport;

const char* const kStrace = "/usr/bin/strace";

// The files of the collection the checks look at, by their names on disk.
const char* const kListings[] = {"LISTS/DIR1", "LISTS/DIR2", "LISTS/DIR3",
                                 "LISTS/DIR4", "LISTS/DIR5", "KVL.CFG"};
const char* const kHeaders[] = {"LISTS/dir1.hed", "LISTS/DIR2.HED", "LISTS/DIR3.HED",
                                "LISTS/DIR4.HED", "LISTS/DIR5.HED"};
// Every entry a run may leave in the collection.
const std::set<std::string> kEntries = {
    "KVL.CFG",        "COUNT",          "LISTS",         "LISTS/DIR1",     "LISTS/DIR2",
    "LISTS/DIR3",     "LISTS/DIR4",     "LISTS/DIR5",    "LISTS/dir1.hed", "LISTS/DIR2.HED",
    "LISTS/DIR3.HED", "LISTS/DIR4.HED", "LISTS/DIR5.HED"};
const std::vector<std::string> kDescriptions = {"One", "Two", "Three", "Four", "Five"};

// Calls that only manage the process's memory or end it, and the query of
// the signal stack that the sanitizers make before each end of a function
// that does not return: an error there says nothing of the run's files.
const std::set<std::string> kNotSwept = {
    "brk", "mmap", "munmap", "mremap", "mprotect", "madvise", "exit_group", "exit", "sigaltstack"};

// What a file holds; nullopt when it does not exist.
using Content = std::optional<std::string>;

Content ContentOf(const std::string& path) {
  if (!std::filesystem::is_regular_file(path)) return std::nullopt;
  return ReadFile(path);
}

// The entries of a collection, relative to it, folders included.
std::set<std::string> EntriesOf(const std::string& root) {
  std::set<std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    entries.insert(std::filesystem::relative(entry.path(), root).string());
  }
  return entries;
}

// A plain run in `dir`, in the zone of the sweep's runs.
RunOptions InZone(const TempDir& dir) {
  RunOptions options;
  options.cwd = dir.path();
  options.env = {"TZ=UTC0"};
  return options;
}

// The collection: five listings in LISTS; the header of listing 1 from a
// run with another description, under a lower-case name; that of listing 2
// a file of other bytes, longer than a header; none for listing 3; that of
// listing 4 its new first block followed by more bytes than a header has;
// that of listing 5 from a run before its listing grew (as long as the new
// one, other totals); and a COUNT that begins with the new one of listing 1
// and goes on.
void WriteCollection(const TempDir& dir) {
  MakeDir(dir / "LISTS");
  WriteFile(dir / "LISTS/DIR1", CrLfLines(SampleListing()));
  WriteFile(dir / "LISTS/DIR2", CrLfLines({EntryLine("GAME.ZIP", 3000), "%remark"}));
  std::vector<std::string> third;
  for (int i = 0; i < 12; ++i) third.push_back(EntryLine("UTIL.ZIP", 250000 + i));
  WriteFile(dir / "LISTS/DIR3", CrLfLines(third));
  WriteFile(dir / "LISTS/DIR4", CrLfLines({EntryLine("TOOL.ZIP", 7000)}));
  WriteFile(dir / "LISTS/DIR5", CrLfLines({EntryLine("DOC.ZIP", 1000)}));
  std::vector<std::string> earlier_descriptions = kDescriptions;
  earlier_descriptions[0] = "Old one";
  WriteFile(dir / "KVL.CFG", SampleConfig(earlier_descriptions, "LISTS\\"));
  const RunResult earlier = RunKvl71(InZone(dir));
  ASSERT_EQ(earlier.exit_status, 0) << earlier.out;
  std::filesystem::rename(dir / "LISTS/DIR1.HED", dir / "LISTS/dir1.hed");
  WriteFile(dir / "LISTS/DIR2.HED", std::string(900, 'x'));
  std::filesystem::remove(dir / "LISTS/DIR3.HED");
  WriteFile(dir / "LISTS/DIR4.HED",
            ReadFile(dir / "LISTS/DIR4.HED").substr(0, 512) + std::string(300, 'z'));
  WriteFile(dir / "LISTS/DIR5",
            CrLfLines({EntryLine("DOC.ZIP", 1000), EntryLine("DOC2.ZIP", 2000)}));
  WriteFile(dir / "COUNT", "     2\r\n    126\r\nold\r\n");
  WriteFile(dir / "KVL.CFG", SampleConfig(kDescriptions, "LISTS\\"));
}

void CopyCollection(const TempDir& from, const std::string& to) {
  std::filesystem::copy(from.path(), to, std::filesystem::copy_options::recursive);
}

// The environment of every run: the clock's zone fixed, so that the date
// does not hang on a zone file the sweep may make unreadable.
std::vector<std::string> RunEnvironment() {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::string_view(*entry).starts_with("TZ=")) continue;
    env.emplace_back(*entry);
  }
  env.emplace_back("TZ=UTC0");
  return env;
}

struct Ended {
  int exit_status = -1;  // -1 when a signal ended it
  int signal = 0;
  std::string out;
};

// Runs `args` in `cwd` with standard input /dev/null, standard output to
// `out_path` (read back) and standard error to /dev/null, in a session of
// its own. posix_spawn, so that threads may run many at once.
Ended Spawn(const std::vector<std::string>& args, const std::string& cwd,
            const std::vector<std::string>& env, const std::string& out_path) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  Ended ended;
  if (spawned != 0) return ended;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) ended.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
  ended.out = ReadFile(out_path);
  return ended;
}

// One call of the clean run: its name, which occurrence of that name it is
// (as strace counts them for an injection), and its line in the trace.
struct Call {
  std::string name;
  int occurrence = 0;
  std::string line;
};

// The calls of a trace from the first of kvl71's own (it first checks its
// standard input) on; the loader's and the C library's start come before.
std::vector<Call> CallsOfTheRun(const std::string& trace) {
  std::vector<Call> calls;
  std::map<std::string, int> seen;
  bool started = false;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t paren = line.find('(');
    if (paren == std::string::npos || line.starts_with("---") || line.starts_with("+++")) continue;
    const std::string name = line.substr(0, paren);
    const int occurrence = ++seen[name];
    started = started || line.starts_with("fcntl(0, F_GETFD");
    if (started && !kNotSwept.contains(name)) calls.push_back({name, occurrence, line});
  }
  return calls;
}

// A fault: an error number, or SIGKILL when `error` is empty.
struct Fault {
  std::string error;  // "EIO", ...; "" for SIGKILL
  const Call* call = nullptr;

  std::string Injection() const {
    const std::string what = error.empty() ? "signal=SIGKILL" : "error=" + error;
    return call->name + ":" + what + ":when=" + std::to_string(call->occurrence);
  }
  std::string Name() const {
    return (error.empty() ? "SIGKILL" : error) + " at " + call->name + " #" +
           std::to_string(call->occurrence) + ": " + call->line;
  }
};

// What a run left.
struct Left {
  Ended ended;
  std::map<std::string, Content> files;  // the headers, COUNT and the listings
  std::set<std::string> entries;
};

Left Collect(const std::string& root, Ended ended) {
  Left left{std::move(ended), {}, EntriesOf(root)};
  for (const char* name : kHeaders) left.files[name] = ContentOf(root + "/" + name);
  for (const char* name : kListings) left.files[name] = ContentOf(root + "/" + name);
  left.files["COUNT"] = ContentOf(root + "/COUNT");
  return left;
}

// The errors each injected refusal may end the run with, at a call other
// than getcwd (whose every failure is 68); at some calls the run goes on,
// and at every call after EINTR.
const std::map<std::string, std::set<int>> kMappedErrors = {
    {"EIO", {57}},                 // a device failure, at every step
    {"EACCES", {75}},              // access denied, at every step
    {"ENOSPC", {53, 61, 67, 75}},  // no room: open for reading, write or close, open for
                                   // writing, read
    {"EINTR", {}},                 // made again: the run goes on
    {"ENOENT", {76}},              // a folder read whose entries vanish: the folder is gone
};

const std::map<int, std::string> kMessages = {
    {53, "File not found"},         {57, "Device I/O error"},   {61, "Disk full"},
    {67, "Too many files"},         {68, "Device unavailable"}, {70, "Permission denied"},
    {75, "Path/File access error"}, {76, "Path not found"},
};

// `content` is `old`, a beginning of `fresh`, or `fresh`; a missing file
// counts as its own old state only.
bool OldOrBeginningOfNew(const Content& content, const Content& old, const std::string& fresh) {
  return content == old || (content && fresh.starts_with(*content));
}

// What the sweep knows of the collection: the files before any run, those
// of the clean run with its output, and the COUNT of each listing.
struct Expected {
  Left before;
  Left clean;
  std::vector<std::string> counts;
};

// A check a run failed: its kind, the same for every run that fails it, and
// what this run did.
struct Problem {
  std::string kind;
  std::string detail;
};

std::string Shown(const Content& content) {
  if (!content) return "no file";
  return std::to_string(content->size()) + " bytes: " + content->substr(0, 40) + "...";
}

// Every check of one run: the files and folders whatever the end, then the end.
std::vector<Problem> ProblemsOf(const Fault& fault, const Left& left, const Expected& expected) {
  std::vector<Problem> problems;
  const auto problem = [&](const std::string& kind, const std::string& detail) {
    problems.push_back({kind, detail});
  };
  for (const char* name : kListings) {
    if (left.files.at(name) != expected.before.files.at(name)) problem("a listing changed", name);
  }
  for (const char* name : kHeaders) {
    if (!OldOrBeginningOfNew(left.files.at(name), expected.before.files.at(name),
                             *expected.clean.files.at(name))) {
      problem("a header neither old nor a beginning of new",
              std::string(name) + " holds " + Shown(left.files.at(name)));
    }
  }
  const Content& count = left.files.at("COUNT");
  if (count != expected.before.files.at("COUNT") &&
      std::none_of(expected.counts.begin(), expected.counts.end(),
                   [&](const std::string& c) { return count && c.starts_with(*count); })) {
    problem("COUNT neither old nor a beginning of new", Shown(count));
  }
  for (const std::string& entry : left.entries) {
    if (!kEntries.contains(entry)) problem("a file that is no run's (a second header?)", entry);
  }
  const Ended& ended = left.ended;
  if (fault.error.empty()) {
    if (ended.signal != SIGKILL) {
      problem("not ended by SIGKILL", "status " + std::to_string(ended.exit_status));
    }
    return problems;
  }
  if (ended.exit_status == 0) {
    if (left.files != expected.clean.files) problem("ended with 0 but other files", "");
    // A progress line the faulted write took is lost, and only it.
    if (!fault.call->line.starts_with("write(1,") && ended.out != expected.clean.ended.out) {
      problem("ended with 0 but other output", ended.out);
    }
    return problems;
  }
  const std::set<int>& errors = kMappedErrors.at(fault.error);
  const std::set<int> mapped =
      fault.call->name == "getcwd" && !errors.empty() ? std::set<int>{68} : errors;
  const auto message = kMessages.find(ended.exit_status);
  if (ended.signal != 0 || !mapped.contains(ended.exit_status) || message == kMessages.end()) {
    problem("ended with an error the refusal does not map to",
            "status " + std::to_string(ended.exit_status) + ", signal " +
                std::to_string(ended.signal) + ": " + ended.out);
    return problems;
  }
  // The progress lines so far, then the report.
  const std::size_t report =
      ended.out.size() < 3 ? std::string::npos : ended.out.rfind("\r\n", ended.out.size() - 3);
  if (report == std::string::npos ||
      !expected.clean.ended.out.starts_with(ended.out.substr(0, report)) ||
      !IsReport(ended.out.substr(report), message->second)) {
    problem("no report of its error", ended.out);
  }
  return problems;
}

TEST(FaultSweep, EveryCallFailedOrKilledLeavesOldOrNewFilesAndTheRightEnd) {
  ASSERT_TRUE(std::filesystem::exists(kStrace)) << "strace is missing (scripts/install-deps)";
  const std::vector<std::string> env = RunEnvironment();
  TempDir seed;
  ASSERT_NO_FATAL_FAILURE(WriteCollection(seed));
  const Left before = Collect(seed.path(), {});

  // The COUNT of each listing, as a run of that listing alone leaves it.
  std::vector<std::string> counts;
  for (const char* listing :
       {"LISTS/DIR1", "LISTS/DIR2", "LISTS/DIR3", "LISTS/DIR4", "LISTS/DIR5"}) {
    TempDir one;
    WriteFile(one / "KVL.CFG", SampleConfig({"One"}, ""));
    WriteFile(one / "DIR1", ReadFile(seed / listing));
    ASSERT_EQ(RunKvl71(InZone(one)).exit_status, 0);
    counts.push_back(ReadFile(one / "COUNT"));
  }
  // The old COUNT goes on after the new one of listing 1: cut at its close.
  ASSERT_TRUE(before.files.at("COUNT")->starts_with(counts[0]));
  ASSERT_GT(before.files.at("COUNT")->size(), counts[0].size());

  TempDir work;
  const auto clean_run = [&](const std::string& name) {
    CopyCollection(seed, work / name);
    const std::vector<std::string> args = {kStrace, "-o", work / (name + ".trace"), Kvl71Binary()};
    return Collect(work / name, Spawn(args, work / name, env, work / (name + ".out")));
  };
  const Left clean = clean_run("clean");
  ASSERT_EQ(clean.ended.exit_status, 0) << clean.ended.out;
  ASSERT_EQ(clean.ended.out,
            "Creating & Updating  LISTS\\DIR1.HED\r\n"
            "Creating & Updating  LISTS\\DIR2.HED\r\n"
            "Creating & Updating  LISTS\\DIR3.HED\r\n"
            "Creating & Updating  LISTS\\DIR4.HED\r\n"
            "Creating & Updating  LISTS\\DIR5.HED\r\n");
  ASSERT_EQ(clean.entries, kEntries);
  ASSERT_EQ(clean.files.at("COUNT"), counts.back());
  for (const char* name : kHeaders) ASSERT_EQ(clean.files.at(name)->size(), 750u) << name;
  const std::vector<Call> calls = CallsOfTheRun(ReadFile(work / "clean.trace"));
  ASSERT_GT(calls.size(), 50u) << "kvl71's own calls not found in the trace";

  std::vector<Fault> faults;
  for (const Call& call : calls) {
    for (const char* error : {"EIO", "ENOSPC", "EACCES", "EINTR", ""}) {
      faults.push_back({error, &call});
    }
    // A folder whose entries vanish while they are read (removed or
    // replaced meanwhile): the C library's readdir would take it for the
    // end, and a second header would be made beside dir1.hed.
    if (call.name == "getdents64") faults.push_back({"ENOENT", &call});
  }
  ASSERT_TRUE(std::any_of(faults.begin(), faults.end(), [](const Fault& f) {
    return f.error == "ENOENT";
  })) << "no folder was read: the look-up of dir1.hed is not swept";
  std::vector<Left> results(faults.size());
  std::atomic<std::size_t> next{0};
  const auto sweep = [&] {
    for (std::size_t i; (i = next++) < faults.size();) {
      const std::string name = "run" + std::to_string(i);
      CopyCollection(seed, work / name);
      const std::vector<std::string> args = {kStrace,
                                             "-o",
                                             "/dev/null",
                                             "-e",
                                             "trace=" + faults[i].call->name,
                                             "-e",
                                             "inject=" + faults[i].Injection(),
                                             Kvl71Binary()};
      results[i] = Collect(work / name, Spawn(args, work / name, env, work / (name + ".out")));
      std::filesystem::remove_all(work / name);
    }
  };
  const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 8u);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < workers; ++t) threads.emplace_back(sweep);
  for (std::thread& thread : threads) thread.join();

  // Headers carry the date: a sweep over midnight compares days, not runs.
  const Left after = clean_run("again");
  if (after.files != clean.files) GTEST_SKIP() << "the date changed while the sweep ran";

  const Expected expected{before, clean, counts};
  std::map<std::string, int> tally;
  std::map<std::string, std::vector<std::string>> problems;  // the runs that failed a check
  for (std::size_t i = 0; i < faults.size(); ++i) {
    const Ended& ended = results[i].ended;
    if (faults[i].error.empty()) {
      ++tally["killed"];
    } else if (ended.exit_status == 0) {
      ++tally["ended with 0"];
    } else {
      ++tally["ended with " + std::to_string(ended.exit_status)];
    }
    for (const Problem& p : ProblemsOf(faults[i], results[i], expected)) {
      problems[p.kind].push_back(faults[i].Name() + "\n      " + p.detail);
    }
  }
  std::printf("fault sweep: %zu calls, %zu runs\n", calls.size(), faults.size());
  for (const auto& [kind, runs] : tally) std::printf("  %5d %s\n", runs, kind.c_str());
  for (const auto& [kind, runs] : problems) {
    ADD_FAILURE() << runs.size() << " runs: " << kind << "; the first:\n    " << runs.front();
  }
}

// The files of a collection of one listing, DIR1, as a run leaves them:
// its header and COUNT.
struct OneListing {
  std::string header;
  std::string count;
};

// A collection of one listing in `dir`, and what a run into a fresh copy of
// it writes.
OneListing WriteOneListing(const TempDir& dir) {
  WriteFile(dir / "KVL.CFG", SampleConfig({"One"}, ""));
  WriteFile(dir / "DIR1", CrLfLines(SampleListing()));
  TempDir fresh;
  std::filesystem::copy(dir / "KVL.CFG", fresh / "KVL.CFG");
  std::filesystem::copy(dir / "DIR1", fresh / "DIR1");
  const RunResult run = RunKvl71(InZone(fresh));
  EXPECT_EQ(run.exit_status, 0) << run.out;
  return {ReadFile(fresh / "DIR1.HED"), ReadFile(fresh / "COUNT")};
}

// The cuts a trace of ftruncate made with -y shows, as "FILE LENGTH".
std::vector<std::string> CutsOf(const std::string& trace) {
  std::vector<std::string> cuts;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("ftruncate(")) continue;
    const std::size_t name = line.rfind('/', line.find('>')) + 1;
    const std::size_t comma = line.find(", ", name);
    cuts.push_back(line.substr(name, line.find('>', name) - name) + " " +
                   line.substr(comma + 2, line.find(')', comma) - comma - 2));
  }
  return cuts;
}

// A run cuts COUNT or a header only where writing over it would leave old
// bytes after new ones: never on a nightly rerun, whose headers keep their
// first block and whose COUNT keeps its length; where the old content goes
// on after the new, only once the new is all written, or just before the
// write that stops short of the old end; to the start it shares with the new
// content where that differs within the first block and the old content is
// longer. A file that may only be written, whose old start cannot be read
// back, is not cut when the new content is at least as long. Every run ends
// with exactly the new files.
TEST(FaultSweep, ReplacedFilesAreCutOnlyWhereOldBytesWouldFollowNewOnes) {
  ASSERT_TRUE(std::filesystem::exists(kStrace)) << "strace is missing (scripts/install-deps)";
  TempDir seed;
  const OneListing fresh = WriteOneListing(seed);
  ASSERT_EQ(fresh.header.size(), 750u);
  const std::string first_block = fresh.header.substr(0, 512);
  struct Case {
    const char* what;
    Content header;   // the old DIR1.HED; nullopt for none
    Content count;    // the old COUNT
    bool write_only;  // DIR1.HED may only be written, and the run is nobody's
    std::vector<std::string> cuts;
  };
  const Case cases[] = {
      {"a nightly rerun", fresh.header, fresh.count, false, {}},
      {"new files", std::nullopt, std::nullopt, false, {}},
      {"as long, other totals",
       first_block + std::string(238, 'z'),
       "     7\r\n  1,234\r\n",
       false,
       {}},
      {"shorter, other bytes", std::string(300, 'x'), "old\r\n", false, {}},
      {"the first block and more",
       first_block + std::string(300, 'z'),
       std::nullopt,
       false,
       {"DIR1.HED 512"}},
      {"the new header and more",
       fresh.header + "zz",
       fresh.count + "more\r\n",
       false,
       {"COUNT 17", "DIR1.HED 512"}},
      {"a shared start, longer",
       first_block.substr(0, 100) + std::string(700, 'z'),
       std::string(40, 'c'),
       false,
       {"COUNT 0", "DIR1.HED 100"}},
      {"longer, other bytes", std::string(900, 'x'), std::nullopt, false, {"DIR1.HED 0"}},
      {"write only, shorter", std::string(300, 'x'), std::nullopt, true, {}},
      {"write only, as long", fresh.header, std::nullopt, true, {"DIR1.HED 0"}},
  };
  ASSERT_EQ(fresh.count.size(), 17u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.write_only && !CanBecomeNobody()) {
      std::printf("  skipped \"%s\": %s\n", c.what, kNeedsRoot);
      continue;
    }
    TempDir dir;
    WriteOneListing(dir);
    if (c.header) WriteFile(dir / "DIR1.HED", *c.header);
    if (c.count) WriteFile(dir / "COUNT", *c.count);
    std::vector<std::string> args = {kStrace, "-y", "-e", "trace=ftruncate", "-o", dir / "trace"};
    if (c.write_only) {
      ::chmod((dir / "DIR1.HED").c_str(), 0222);
      if (c.count) ::chmod((dir / "COUNT").c_str(), 0666);
      args.insert(args.end(), {"-u", "nobody"});
    }
    // A copy that anyone may run: the build may lie where nobody cannot go.
    TempDir program;
    std::filesystem::copy_file(Kvl71Binary(), program / "kvl71");
    args.push_back(program / "kvl71");
    const Ended ended = Spawn(args, dir.path(), RunEnvironment(), program / "out");
    EXPECT_EQ(ended.exit_status, 0) << ended.out;
    EXPECT_EQ(CutsOf(ReadFile(dir / "trace")), c.cuts);
    ::chmod((dir / "DIR1.HED").c_str(), 0644);
    // A run just after midnight writes the next day's date.
    const std::string header = ReadFile(dir / "DIR1.HED");
    EXPECT_TRUE(header == fresh.header || header == WriteOneListing(program).header);
    EXPECT_EQ(ReadFile(dir / "COUNT"), fresh.count);
  }
}

// A read-back that gives fewer bytes than asked (as a FUSE file system may)
// is not taken for the end of the old content: a COUNT far longer than the
// new one, whose first read-back is made to give 5 bytes, still ends as the
// new COUNT and nothing after it.
TEST(FaultSweep, AShortReadBackIsNotTakenForTheEndOfTheOldContent) {
  ASSERT_TRUE(std::filesystem::exists(kStrace)) << "strace is missing (scripts/install-deps)";
  TempDir dir;
  const OneListing fresh = WriteOneListing(dir);
  WriteFile(dir / "COUNT", std::string(900, 'c'));
  TempDir work;
  std::filesystem::copy(dir.path(), work / "clean", std::filesystem::copy_options::recursive);
  const Ended clean =
      Spawn({kStrace, "-y", "-e", "trace=pread64", "-o", work / "trace", Kvl71Binary()},
            work / "clean", RunEnvironment(), work / "clean.out");
  ASSERT_EQ(clean.exit_status, 0) << clean.out;
  // The occurrence of pread64 that first reads COUNT back.
  int occurrence = 0;
  std::istringstream lines(ReadFile(work / "trace"));
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("pread64(")) continue;
    ++occurrence;
    if (line.find("/COUNT>") != std::string::npos) break;
  }
  const Ended ended =
      Spawn({kStrace, "-o", "/dev/null", "-e", "trace=pread64", "-e",
             "inject=pread64:retval=5:when=" + std::to_string(occurrence), Kvl71Binary()},
            dir.path(), RunEnvironment(), work / "out");
  EXPECT_EQ(ended.exit_status, 0) << ended.out;
  EXPECT_EQ(ReadFile(dir / "COUNT"), fresh.count);
}

// Under a file-size limit that the header's second write meets, over an old
// header as long as the new one and with its first block: the write would
// go in part over old bytes, so the header is cut to its first block
// before it. Killed at any call, the run leaves the header old or a
// beginning of the new one, never the new start with the old end after it.
TEST(FaultSweep, KilledAtAnyCallUnderAFileSizeLimitTheHeaderIsOldOrABeginning) {
  ASSERT_TRUE(std::filesystem::exists(kStrace)) << "strace is missing (scripts/install-deps)";
  TempDir seed;
  const OneListing fresh = WriteOneListing(seed);
  const std::string old = fresh.header.substr(0, 512) + std::string(238, 'z');
  WriteFile(seed / "DIR1.HED", old);
  WriteFile(seed / "COUNT", fresh.count);
  const std::vector<std::string> limited = {"/usr/bin/prlimit", "--fsize=600", Kvl71Binary()};
  const std::vector<std::string> env = RunEnvironment();

  TempDir work;
  const auto run = [&](const std::string& name, std::vector<std::string> strace) {
    std::filesystem::copy(seed.path(), work / name, std::filesystem::copy_options::recursive);
    strace.insert(strace.begin(), kStrace);
    strace.insert(strace.end(), limited.begin(), limited.end());
    const Ended ended = Spawn(strace, work / name, env, work / (name + ".out"));
    return std::pair{ended, ReadFile(work / name + "/DIR1.HED")};
  };
  const auto [clean, clean_header] = run("clean", {"-o", work / "clean.trace"});
  ASSERT_EQ(clean.exit_status, 61) << clean.out;
  ASSERT_EQ(clean_header, fresh.header.substr(0, 600));
  const std::vector<Call> calls = CallsOfTheRun(ReadFile(work / "clean.trace"));
  ASSERT_GT(calls.size(), 20u) << "kvl71's own calls not found in the trace";
  for (const Call& call : calls) {
    const Fault fault{"", &call};
    const auto [ended, header] = run("killed", {"-o", "/dev/null", "-e", "trace=" + call.name, "-e",
                                                "inject=" + fault.Injection()});
    std::filesystem::remove_all(work / "killed");
    EXPECT_EQ(ended.signal, SIGKILL) << fault.Name();
    EXPECT_TRUE(header == old || fresh.header.starts_with(header))
        << fault.Name() << "\n    holds " << Shown(header);
  }
}

}  // namespace
