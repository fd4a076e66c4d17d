// kvl71: writes the header file of every listing that KVL.CFG names.
//
// Without options the process is a run of the collection in the current
// folder. The options (read as getopt_long reads them, host/command_line.h):
//   -C DIR, --directory=DIR  enter DIR before anything else (again for each
//                            one given, each from the one before, as make
//                            and git do); a DIR that cannot be entered is
//                            told on standard error, exit status 4;
//   --check [--quiet]        report what a run would make of the collection,
//                            writing nothing (header/check.h);
//   -h, --help; -V, --version  the usage text and the version on standard
//                            output, status 0, or status 1 with the reason on
//                            standard error when standard output does not
//                            take them.
// Help, version and check each stand alone (with -C at most, and check with
// --quiet). A wrong option, a repeated one other than -C, --quiet without
// --check, or any other argument is told on standard error with a pointer to
// --help: exit status 2. Nothing is read, written or cleared then.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "header/check.h"
#include "header/config.h"
#include "header/driver.h"
#include "host/command_line.h"
#include "host/folder_lock.h"
#include "host/process.h"
#include "prims/lifecycle.h"
#include "prims/run.h"
#include "version.h"

namespace {

constexpr const char* kProgram = "kvl71";
constexpr int kUsageStatus = 2;
constexpr int kNoFolderStatus = 4;

constexpr const char* kHelp =
    "Usage: kvl71 [OPTION]...\n"
    "Writes a header file DIRn.HED beside every listing DIR1, DIR2, ... that\n"
    "the configuration file KVL.CFG in the current folder names: a 750-byte\n"
    "box with the listing's description, number of files, total size in\n"
    "kilobytes and the date. kvl71 asks nothing while it works.\n"
    "\n"
    "  -C, --directory=DIR  run, or check, the collection in DIR: enter DIR\n"
    "                       before anything else\n"
    "      --check          tell what a run would do and where it would stop,\n"
    "                       writing nothing; exit status 0 (no warnings),\n"
    "                       1 (warnings) or the number of the error the run\n"
    "                       would end with\n"
    "      --quiet          with --check: only the problems and warnings,\n"
    "                       nothing at all when there are none\n"
    "  -h, --help           show this text\n"
    "  -V, --version        show the version\n"
    "\n"
    "Exit status 2: a wrong command line; 3: the check's report could not be\n"
    "written; 4: DIR cannot be entered.\n"
    "The manual: man kvl71 (docs/kvl71.1 in the sources).\n";

// What the command line asks for.
enum class Action { kRun, kHelp, kVersion, kCheck };

// The options, in the order of Option.
enum Option : std::size_t {
  kDirectoryOption,
  kCheckOption,
  kQuietOption,
  kHelpOption,
  kVersionOption
};
constexpr host::KnownOption kOptions[] = {
    {"directory", true, 'C'}, {"check", false, 0},     {"quiet", false, 0},
    {"help", false, 'h'},     {"version", false, 'V'},
};

struct CommandLine {
  Action action = Action::kRun;
  bool quiet = false;
  std::vector<std::string> folders;  // -C, in order
};

// Tells a wrong command line: `message` (empty when getopt_long has told
// it already), then the pointer to --help; returns the status.
int UsageError(const std::string& message) {
  if (!message.empty()) std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
  return kUsageStatus;
}

std::string Unexpected(std::string_view argument) {
  return "unexpected argument '" + host::ShownInMessage(argument) + "'";
}

// Reads the arguments into `*line`; 0, or the status of a wrong command
// line after telling it.
int ReadCommandLine(int argc, char** argv, CommandLine* line) {
  const host::ParsedCommandLine parsed = host::ParseCommandLine(argc, argv, kOptions, kProgram);
  for (const host::FoundOption& found : parsed.options) {
    bool clash = false;  // the option does not go with those before
    const auto take = [&](Action action) {
      clash = line->action != Action::kRun || (line->quiet && action != Action::kCheck);
      line->action = action;
    };
    switch (found.index) {
      case kDirectoryOption: line->folders.push_back(found.value); break;
      case kHelpOption: take(Action::kHelp); break;
      case kVersionOption: take(Action::kVersion); break;
      case kCheckOption: take(Action::kCheck); break;
      case kQuietOption:
        clash = line->quiet || (line->action != Action::kRun && line->action != Action::kCheck);
        line->quiet = true;
        break;
    }
    if (clash) return UsageError(Unexpected(std::string("--") + kOptions[found.index].name));
  }
  if (parsed.wrong) {
    std::fputs(parsed.error.c_str(), stderr);
    return UsageError({});
  }
  // kvl71 takes no operands, so a "--" that ends the options has no use.
  if (!parsed.strays.empty()) return UsageError(Unexpected(parsed.strays.front()));
  if (line->quiet && line->action != Action::kCheck) {
    return UsageError("--quiet goes only with --check");
  }
  return 0;
}

// The status of an answer written to standard output: 0 when it took every
// byte, else 1 with the reason on standard error (a full disk, no output).
int AnswerStatus() {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
  const int error = errno;
  std::fprintf(stderr, "%s: standard output: %s\n", kProgram, std::strerror(error));
  return 1;
}

// Enters the folders of -C in turn; 0, or the status after telling why one
// cannot be entered.
int EnterFolders(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    if (const int error = host::ChangeWorkingFolder(folder); error != 0) {
      std::fprintf(stderr, "%s: cannot enter the folder '%s': %s\n", kProgram,
                   host::ShownInMessage(folder).c_str(), std::strerror(error));
      return kNoFolderStatus;
    }
  }
  return 0;
}

// The run of the collection in the current folder: waits its turn in the
// folder, writes every header and ends the process. A failure comes back
// here, where the run is ended by it; the lock is let go once every file is
// closed, so that no later run waits for the key prompt.
[[noreturn]] void RunTheCollection() {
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
  CommandLine line;
  if (const int status = ReadCommandLine(argc, argv, &line); status != 0) return status;
  if (const int status = EnterFolders(line.folders); status != 0) return status;
  switch (line.action) {
    case Action::kRun: RunTheCollection();
    case Action::kCheck: return CheckAndReport(line.quiet);
    case Action::kHelp: std::fputs(kHelp, stdout); break;
    case Action::kVersion: std::fputs(VersionText(kProgram).c_str(), stdout); break;
  }
  return AnswerStatus();
}
