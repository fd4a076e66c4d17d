// The run lifecycle: how a run starts, how it ends normally, and the one path
// by which every failure ends it.
//
// The fatal error report is, byte for byte:
//   CR LF, the message, " in module ", "KVL71   ", " at address ",
//   SSSS ":" OOOO (upper-case hexadecimal), CR LF,
// where SSSS:OOOO names the step of the program whose operation failed.
// A failed run exits with its error number as the status; a complete one
// exits with 0.
#ifndef KVL71_PRIMS_RUN_H_
#define KVL71_PRIMS_RUN_H_

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

#include "prims/errors.h"

/// The module name every report shows: "KVL71" and three blanks.
inline constexpr std::string_view kModuleName = "KVL71   ";

/// The place an operation is called from; operations that can fail take it
/// as their last parameter, given by default where the call stands.
using CallSite = std::source_location;

/// Where in the program a failure happened, as two 16-bit numbers: the
/// source file of the site (hashed) and its line.
struct CodeLocation {
  uint16_t segment;
  uint16_t offset;
};

/// The location of a call site: the same pair for the same site in one build.
CodeLocation LocationOf(const CallSite& site) noexcept;

/// The bytes of the fatal error report for `code` raised at `where`.
std::string FatalReport(ErrorCode code, CodeLocation where);

/// The start-up steps: record whether standard input and output are the
/// console and read the state of the display.
void StartRun();

/// The normal end: closes every channel and exits with status 0.
[[noreturn]] void EndRun();

/// Ends the run with `code`: writes the report to standard output, closes
/// every channel with its buffered bytes, shows the key prompt when standard
/// input and output are both the console, and exits with status `code`.
/// The report names the program step in progress (see ProgramStep), else
/// `site`.
[[noreturn]] void RaiseFatalError(ErrorCode code, CallSite site = CallSite::current());

namespace run_internal {
// Whether an operation holds a ProgramStep, and where it was called. Every
// operation that can fail takes a step, so they are defined here, to be
// inlined.
inline bool g_in_step = false;
inline CallSite g_step_site;
}  // namespace run_internal

/// Held by an operation for as long as it runs, with the site it was called
/// from: a failure anywhere inside it is reported at that site, so one call
/// of an operation in the program always gives the same location, whatever
/// fails within it. Only the outermost counts: an operation that another
/// one calls is part of the caller's step.
class ProgramStep {
 public:
  explicit ProgramStep(const CallSite& site) noexcept : outermost_(!run_internal::g_in_step) {
    if (!outermost_) return;
    run_internal::g_in_step = true;
    run_internal::g_step_site = site;
  }
  ~ProgramStep() {
    if (outermost_) run_internal::g_in_step = false;
  }
  ProgramStep(const ProgramStep&) = delete;
  ProgramStep& operator=(const ProgramStep&) = delete;

 private:
  bool outermost_;
};

/// Thrown instead of ending the process when runs are in-process (tests and
/// fuzzing): the run's end status, 0 or the error number.
struct RunEnded {
  int status;
};

/// Makes the end of a run throw `RunEnded` rather than exit the process.
/// In-process runs write no report and show no prompt.
void SetInProcessRuns(bool in_process) noexcept;

#endif  // KVL71_PRIMS_RUN_H_
