// Test support: temporary folders, whole files and scripts, and running a
// program or a shell command as a real child process (with its own working
// folder, standard input, a file-size limit, an unprivileged user or a faked
// clock) to see what it really does.
#ifndef KVL71_TESTS_SUPPORT_CHILD_H_
#define KVL71_TESTS_SUPPORT_CHILD_H_

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

/// The kvl71 binary under test.
std::string Kvl71Binary();

/// A fresh folder under /tmp, removed with everything in it at destruction
/// (whatever rights a test took away from it or from what it holds).
/// Its name ("/tmp/kvXXXXXX") keeps to eight characters, so that it can be
/// named in full in a configuration ("C:\tmp\kvXXXXXX\").
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  /// path() + "/" + relative
  std::string operator/(const std::string& relative) const;

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
void MakeDir(const std::string& path);
/// Writes a shell script, "#!/bin/sh\n" followed by `body`, that anyone may run.
void WriteScript(const std::string& path, const std::string& body);
/// The words of `text`, as the shell splits it at blanks and line ends.
std::vector<std::string> Words(const std::string& text);

/// Where a child's standard output goes.
enum class StandardOutput {
  kCaptured,    // a file, read back into RunResult::out
  kPiped,       // a pipe, read into RunResult::out (no file-size limit applies)
  kClosed,      // no descriptor 1 at all
  kBrokenPipe,  // a pipe whose reading end is closed
};

/// The path of libfaketime, found where Debian's package faketime puts it
/// for the machine's architecture. Throws when it is not installed.
std::string LibFaketime();

struct RunOptions {
  std::string cwd;                // working folder of the child, of any length
  std::vector<std::string> args;  // arguments after the program name
  std::string stdin_path = "/dev/null";
  StandardOutput stdout_to = StandardOutput::kCaptured;
  long file_size_limit = -1;   // RLIMIT_FSIZE in bytes; -1 for none
  bool ignore_sigxfsz = true;  // with the limit: SIGXFSZ ignored in the child
  long open_files_limit = -1;  // RLIMIT_NOFILE; -1 for none
  bool as_nobody = false;      // drop to uid/gid 65534 before exec (see CanBecomeNobody)
  int umask = -1;              // the child's file mode mask; -1 keeps the parent's
  std::string faketime;  // a clock standing at e.g. "1994-03-15 12:00:00"; empty for the real one
  std::vector<std::string> env;  // extra NAME=VALUE entries
};

struct RunResult {
  int exit_status = -1;  // -1 when killed by a signal
  int signal = 0;
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
};

/// A child started by StartProgram and not yet waited for.
struct StartedProgram {
  int pid = -1;
  int out_pipe = -1;  // the reading end, with StandardOutput::kPiped
  std::string out_path;
  std::string err_path;
};

/// Starts `program` with standard output and standard error captured to
/// files under `capture`.
StartedProgram StartProgram(const std::string& program, const RunOptions& options,
                            const TempDir& capture);

/// Removes what libfaketime left for the ended process `pid` (a shared
/// memory object and a semaphore, named by the number, which it leaves when a
/// program ends without running its exit handlers, as kvl71 does).
void ForgetFaketimeState(int pid);

/// Waits for a started program to end and collects what it wrote.
RunResult FinishProgram(const StartedProgram& started);

/// Runs `program` to its end with standard output and standard error
/// captured.
RunResult RunProgram(const std::string& program, const RunOptions& options);

/// Runs `command` with /bin/sh -c, as `options` say (their args are replaced).
RunResult RunShell(const std::string& command, RunOptions options = {});

/// Calls `done` every 20 ms until it holds (true) or `timeout` passes
/// (false).
bool PollUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

/// Polls until `path` exists and holds a line end (a shell's `echo` done, a
/// program's line written), or `timeout` passes; returns whether it did.
bool WaitForLine(const std::string& path,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));

/// The ASAN_OPTIONS entry of environment for a program traced with strace:
/// LeakSanitizer cannot work under ptrace, so a sanitized build is traced
/// without it.
std::string TracedSanitizerOptions();

/// Runs kvl71.
inline RunResult RunKvl71(const RunOptions& options) { return RunProgram(Kvl71Binary(), options); }

}  // namespace testsupport

#endif  // KVL71_TESTS_SUPPORT_CHILD_H_
