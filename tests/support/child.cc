#include "support/child.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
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

namespace testsupport {

namespace {
// Debian's libfaketime (package faketime). Its faketime wrapper is not used:
// it keeps a semaphore named by its process number, and one left behind by
// an earlier process of the same number makes it refuse to start.
constexpr const char* kLibFaketime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
}  // namespace

std::string Kvl71Binary() { return KVL71_BINARY; }

TempDir::TempDir() {
  char pattern[] = "/tmp/kvXXXXXX";
  if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  ::chmod(path_.c_str(), 0777);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Make everything removable again (tests take write rights away).
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    ::chmod(it->path().c_str(), 0777);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::operator/(const std::string& relative) const {
  return path_ + "/" + relative;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

void MakeDir(const std::string& path) {
  std::filesystem::create_directories(path);
  ::chmod(path.c_str(), 0777);
}

namespace {

// Changes to the folder `path`; one too long to name in one call is reached
// a component at a time.
bool ChangeFolder(const std::string& path) {
  if (::chdir(path.c_str()) == 0) return true;
  if (errno != ENAMETOOLONG || (path.starts_with('/') && ::chdir("/") != 0)) return false;
  std::size_t start = 0;
  while (start < path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start && ::chdir(path.substr(start, end - start).c_str()) != 0) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

StartedProgram StartProgram(const std::string& program, const RunOptions& options,
                            const TempDir& capture) {
  const std::string out_path = capture / "stdout";
  const std::string err_path = capture / "stderr";

  std::vector<std::string> argv_strings = {program};
  argv_strings.insert(argv_strings.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (std::string& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int in = ::open(options.stdin_path.c_str(), O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (in < 0 || out < 0 || err < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    for (const int opened : {in, out, err}) {
      if (opened > 2) ::close(opened);
    }
    if (options.stdout_to == StandardOutput::kClosed) ::close(1);
    if (options.stdout_to == StandardOutput::kBrokenPipe) {
      int ends[2];
      if (::pipe(ends) != 0 || ::dup2(ends[1], 1) < 0) ::_exit(127);
      ::close(ends[0]);
      ::close(ends[1]);
    }
    ::setsid();  // no controlling terminal: the child sees no display
    if (!options.cwd.empty() && !ChangeFolder(options.cwd)) ::_exit(127);
    if (options.file_size_limit >= 0) {
      if (options.ignore_sigxfsz) ::signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit;
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options.file_size_limit);
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.umask >= 0) ::umask(static_cast<mode_t>(options.umask));
    if (options.as_nobody) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
        ::_exit(126);
      }
    }
    if (!options.faketime.empty()) {
      // libfaketime preloaded directly: the clock stands at the given time.
      ::setenv("LD_PRELOAD", kLibFaketime, 1);
      ::setenv("FAKETIME", options.faketime.c_str(), 1);
    }
    for (const std::string& entry : options.env) ::putenv(::strdup(entry.c_str()));
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return StartedProgram{pid, out_path, err_path};
}

void ForgetFaketimeState(int pid) {
  const std::string number = std::to_string(pid);
  ::unlink(("/dev/shm/faketime_shm_" + number).c_str());
  ::unlink(("/dev/shm/sem.faketime_sem_" + number).c_str());
}

RunResult FinishProgram(const StartedProgram& started) {
  int status = 0;
  while (::waitpid(started.pid, &status, 0) < 0 && errno == EINTR) {
  }
  ForgetFaketimeState(started.pid);
  RunResult result;
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = ReadFile(started.out_path);
  result.err = ReadFile(started.err_path);
  return result;
}

RunResult RunProgram(const std::string& program, const RunOptions& options) {
  TempDir capture;
  return FinishProgram(StartProgram(program, options, capture));
}

}  // namespace testsupport
