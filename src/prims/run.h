// The run lifecycle: how a run starts, how it ends normally, and the one path
// by which every failure ends it.
//
// The fatal error report is, byte for byte:
//   CR LF, the message, " in module ", "KVL71   ", " at address ",
//   SSSS ":" OOOO (upper-case hexadecimal), CR LF.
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

/// Where in the program a failure was raised, as two 16-bit numbers.
struct CodeLocation {
  uint16_t segment;
  uint16_t offset;
};

/// The location of a call site: the same pair for the same site in one build.
CodeLocation LocationOf(const std::source_location& site) noexcept;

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
[[noreturn]] void RaiseFatalError(
    ErrorCode code,
    std::source_location site = std::source_location::current());

/// Thrown instead of ending the process when runs are in-process (tests and
/// fuzzing): the run's end status, 0 or the error number.
struct RunEnded {
  int status;
};

/// Makes the end of a run throw `RunEnded` rather than exit the process.
/// In-process runs write no report and show no prompt.
void SetInProcessRuns(bool in_process) noexcept;

#endif  // KVL71_PRIMS_RUN_H_
