// kvl71: writes the header file of every listing that KVL.CFG names.
//
// The run takes no arguments. Two arguments of the command line are answered
// without a run (nothing read, nothing written, the screen left as it is):
// "--help" prints the usage text and "--version" the version, both to
// standard output with exit status 0, or with status 1 and a message on
// standard error when standard output does not take them. "--check" reports
// what a run would make of the collection, writing nothing (header/check.h).
// Any other argument prints a one-line usage message to standard error and
// exits with status 2.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "header/check.h"
#include "header/config.h"
#include "header/driver.h"
#include "host/folder_lock.h"
#include "host/process.h"
#include "prims/lifecycle.h"
#include "prims/run.h"
#include "version.h"

namespace {

constexpr const char* kHelp =
    "Usage: kvl71 [--check]\n"
    "Writes a header file DIRn.HED beside every listing DIR1, DIR2, ... that\n"
    "the configuration file KVL.CFG in the current folder names: a 750-byte\n"
    "box with the listing's description, number of files, total size in\n"
    "kilobytes and the date. kvl71 takes no arguments and asks nothing.\n"
    "\n"
    "  --check    tell what a run would do and where it would stop, writing\n"
    "             nothing; exit status 0 (no warnings), 1 (warnings) or the\n"
    "             number of the error the run would end with\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "The manual: man kvl71 (docs/kvl71.1 in the sources).\n";

constexpr const char* kUsage = "'; usage: kvl71 [--help | --version | --check]\n";

// The status of an answer written to standard output: 0 when it took every
// byte, else 1 with the reason on standard error (a full disk, no output).
int AnswerStatus() {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
  const int error = errno;
  std::fprintf(stderr, "kvl71: standard output: %s\n", std::strerror(error));
  return 1;
}

// Answers the `count` (at least 1) command-line arguments `args`; returns
// the exit status.
int AnswerArguments(int count, char** args) {
  const std::string_view first = args[0];
  const bool known = first == "--help" || first == "--version" || first == "--check";
  if (count == 1 && known) {
    if (first == "--check") return CheckAndReport();
    if (first == "--help") {
      std::fputs(kHelp, stdout);
    } else {
      std::fputs(VersionText("kvl71").c_str(), stdout);
    }
    return AnswerStatus();
  }
  const std::string_view unexpected = known ? args[1] : first;
  std::fputs("kvl71: unexpected argument '", stderr);
  std::fwrite(unexpected.data(), 1, unexpected.size(), stderr);
  std::fputs(kUsage, stderr);
  return 2;
}

// The run: waits its turn in the folder, writes every header and ends the
// process. A failure comes back here, where the run is ended by it; the lock
// is let go once every file is closed, so that no later run waits for the
// key prompt.
[[noreturn]] void RunHeaderJob() {
  host::PrepareProcess();  // first: the lock's messages need standard error
  host::LockWorkingFolder(kConfigFileName);
  StartRun();
  const FatalError failure = *FailureOf([] {
    UpdateAllHeaders();
    EndRun();
  });
  CloseRunAfterFailure(failure);
  host::UnlockWorkingFolder();
  EndRunAfterFailure(failure.code);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) return AnswerArguments(argc - 1, argv + 1);
  RunHeaderJob();
}
