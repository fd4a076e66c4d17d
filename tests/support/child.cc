/*
 * Runs programs as child processes for tests and collects how they ended and what they wrote.
 * StartProgram forks, sets the child up from RunOptions and returns its process number, pipe and
 * capture paths; FinishProgram drains the pipe, waits and reads the captures back. RunProgram
 * joins the two, and RunShell goes through it with /bin/sh. A caller that uses the two halves
 * itself must keep the capture folder alive until FinishProgram returns, since TempDir deletes its
 * contents. The remaining helpers prepare files and wait for conditions by polling.
 */
#include "support/child.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/limits.h"

namespace testsupport {

std::string Kvl71Binary() { return KVL71_BINARY; }

namespace {
constexpr std::chrono::milliseconds kPollInterval{20};
}  // namespace

// The condition is tested before the clock, so a zero timeout still gets one try, and a condition
// met during the last sleep still counts. The return can be late by about one poll interval plus
// the time `done` takes.
bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

// Waits for a newline, not just for the file, so a reader does not pick up a half-written first
// line. The existence test comes first because ReadFile throws on a missing file.
bool WaitForLine(const std::string& path, std::chrono::milliseconds timeout) {
  return PollUntil(
      [&path] { return FileExists(path) && ReadFile(path).find('\n') != std::string::npos; },
      timeout);
}

std::string TracedSanitizerOptions() {
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  // The added option goes after the inherited ones, which are kept: "a=1" becomes
  // "ASAN_OPTIONS=a=1:detect_leaks=0".
  return "ASAN_OPTIONS=" + std::string(sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0";
}

// Debian's libfaketime, preloaded directly. Its faketime wrapper is not used:
// it keeps a semaphore named by its process number, and one left behind by
// an earlier process of the same number makes it refuse to start.
std::string LibFaketime() {
  // The search runs once per process and its result is kept, even an empty one, so after a failed
  // search later calls throw without looking again.
  static const std::string found = [] {
    namespace fs = std::filesystem;
    const std::string name = "faketime/libfaketime.so.1";
    std::error_code ignored;
    for (const char* lib : {"/usr/lib", "/usr/local/lib"}) {
      if (fs::exists(fs::path(lib) / name, ignored)) return std::string(lib) + "/" + name;
      // Looks one level down, which finds per-architecture folders such as
      // /usr/lib/x86_64-linux-gnu. If the folder cannot be opened, the error code overload yields
      // an empty range instead of throwing.
      for (const auto& entry : fs::directory_iterator(lib, ignored)) {
        if (fs::exists(entry.path() / name, ignored)) return (entry.path() / name).string();
      }
    }
    return std::string();
  }();
  if (found.empty())
    throw std::runtime_error("libfaketime not found: install the package faketime");
  return found;
}

TempDir::TempDir() {
  char pattern[] = "/tmp/kvXXXXXX";
  if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  ::chmod(path_.c_str(), 0777);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Make everything removable again (tests take rights away), the folder
  // itself first, so that it can be read; a symbolic link is passed over,
  // or what it names would change.
  ::chmod(path_.c_str(), 0777);
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // The iterator enters a folder only on the next increment, so rights restored here are in
    // place before it tries to read that folder.
    if (!it->is_symlink(ignored)) ::chmod(it->path().c_str(), 0777);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::operator/(const std::string& relative) const { return path_ + "/" + relative; }

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream all;
  // An empty file makes this insertion set the fail bit on `all`, but str() still returns the
  // empty string.
  all << in.rdbuf();
  return all.str();
}

bool FileExists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a symbolic link counts as existing even when its target is
  // missing.
  return ::lstat(path.c_str(), &st) == 0;
}

void MakeDir(const std::string& path) {
  std::filesystem::create_directories(path);
  ::chmod(path.c_str(), 0777);
}

void WriteScript(const std::string& path, const std::string& body) {
  WriteFile(path, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), 0755);
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

namespace {

// Changes to the folder `path`; one too long to name in one call is reached
// a component at a time.
bool ChangeFolder(const std::string& path) {
  if (::chdir(path.c_str()) == 0) return true;
  // Only an overlong name gets the stepwise treatment. An absolute path starts again from the
  // root, a relative one from the current folder.
  if (errno != ENAMETOOLONG || (path.starts_with('/') && ::chdir("/") != 0)) return false;
  std::size_t start = 0;
  while (start < path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    // Empty components are skipped. For "/ab/c" the first slash gives start 0 and end 0, so
    // nothing is entered; then come "ab" (1 to 3) and "c" (4 to 5). A failure here leaves the
    // process in the last folder reached.
    if (end > start && ::chdir(path.substr(start, end - start).c_str()) != 0) return false;
    start = end + 1;
  }
  return true;
}

// `program` where the user nobody can run it: the build folder may lie in a
// folder only its owner may enter (a checkout under /root), so a child that
// becomes nobody runs a copy in a temporary folder, made once per program.
std::string ProgramForNobody(const std::string& program) {
  static TempDir copies;
  static std::vector<std::string> copied;
  const std::string copy = copies / std::filesystem::path(program).filename().string();
  if (std::find(copied.begin(), copied.end(), copy) == copied.end()) {
    std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
    ::chmod(copy.c_str(), 0755);
    copied.push_back(copy);
  }
  return copy;
}

}  // namespace

StartedProgram StartProgram(const std::string& program, const RunOptions& options,
                            const TempDir& capture) {
  const std::string out_path = capture / "stdout";
  const std::string err_path = capture / "stderr";

  std::vector<std::string> argv_strings = {options.as_nobody ? ProgramForNobody(program) : program};
  argv_strings.insert(argv_strings.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  // These pointers refer into argv_strings, which must not grow or change from here until execv.
  for (std::string& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  // Looked up before the fork, so a missing library throws in the parent instead of inside the
  // child.
  const std::string faketime = options.faketime.empty() ? "" : LibFaketime();
  int pipe_ends[2] = {-1, -1};
  if (options.stdout_to == StandardOutput::kPiped && ::pipe(pipe_ends) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int in = ::open(options.stdin_path.c_str(), O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    // All three opens are tried before this check, so a missing stdin file still leaves capture
    // files for FinishProgram to read, and the run shows as exit status 127.
    if (in < 0 || out < 0 || err < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    for (const int opened : {in, out, err}) {
      if (opened > 2) ::close(opened);
    }
    if (options.stdout_to == StandardOutput::kPiped) {
      if (::dup2(pipe_ends[1], 1) < 0) ::_exit(127);
      ::close(pipe_ends[0]);
      ::close(pipe_ends[1]);
    }
    if (options.stdout_to == StandardOutput::kClosed) ::close(1);
    // With the reading end closed, a write to standard output raises SIGPIPE, or fails with EPIPE
    // if that signal is ignored.
    if (options.stdout_to == StandardOutput::kBrokenPipe) {
      int ends[2];
      if (::pipe(ends) != 0 || ::dup2(ends[1], 1) < 0) ::_exit(127);
      ::close(ends[0]);
      ::close(ends[1]);
    }
    ::setsid();  // no controlling terminal: the child sees no display
    if (!options.cwd.empty() && !ChangeFolder(options.cwd)) ::_exit(127);
    if (options.file_size_limit >= 0 &&
        !LimitFileSize(options.file_size_limit, options.ignore_sigxfsz)) {
      ::_exit(127);
    }
    if (options.open_files_limit >= 0 && !LimitOpenFiles(options.open_files_limit)) ::_exit(127);
    if (options.umask >= 0) ::umask(static_cast<mode_t>(options.umask));
    // Comes after the folder change and the limits, so those steps still run with the rights the
    // child started with. Status 126 sets this failure apart from the 127 used for the others.
    if (options.as_nobody && !BecomeNobody()) ::_exit(126);
    if (!faketime.empty()) {
      // The clock stands at the given time.
      ::setenv("LD_PRELOAD", faketime.c_str(), 1);
      ::setenv("FAKETIME", options.faketime.c_str(), 1);
    }
    // putenv keeps the pointer it is given, hence the copy. These entries come last, so they can
    // replace the variables set above.
    for (const std::string& entry : options.env) ::putenv(::strdup(entry.c_str()));
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  // The parent must give up its writing end, or the read loop in FinishProgram would never see end
  // of file.
  if (pipe_ends[1] >= 0) ::close(pipe_ends[1]);
  return StartedProgram{pid, pipe_ends[0], out_path, err_path};
}

void ForgetFaketimeState(int pid) {
  const std::string number = std::to_string(pid);
  ::unlink(("/dev/shm/faketime_shm_" + number).c_str());
  ::unlink(("/dev/shm/sem.faketime_sem_" + number).c_str());
}

RunResult FinishProgram(const StartedProgram& started) {
  std::string piped;
  if (started.out_pipe >= 0) {
    char buffer[4096];
    for (;;) {
      // Drained before waitpid: a child that fills the pipe blocks until somebody reads, and
      // waiting for it first would hang both.
      const ssize_t n = ::read(started.out_pipe, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      piped.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(started.out_pipe);
  }
  int status = 0;
  while (::waitpid(started.pid, &status, 0) < 0 && errno == EINTR) {
  }
  ForgetFaketimeState(started.pid);
  RunResult result;
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  // A piped child's output never reaches the stdout file, so it is taken from the pipe instead.
  result.out = started.out_pipe >= 0 ? piped : ReadFile(started.out_path);
  result.err = ReadFile(started.err_path);
  return result;
}

RunResult RunProgram(const std::string& program, const RunOptions& options) {
  TempDir capture;
  return FinishProgram(StartProgram(program, options, capture));
}

RunResult RunShell(const std::string& command, RunOptions options) {
  // Replaces whatever arguments the caller had set; `options` is a copy, so the caller's own stays
  // unchanged.
  options.args = {"-c", command};
  return RunProgram("/bin/sh", options);
}

}  // namespace testsupport
