// The one path by which every failure ends a run: the failing operation
// raises a fatal error, which stops it where it is and carries the error's
// number and the address of the program step up to the one place that ends
// the run (the process entry, see prims/lifecycle.h) or to the check.
//
// The fatal error report is, byte for byte:
//   CR LF, the message, " in module ", "KVL71   ", " at address ",
//   SSSS ":" OOOO (upper-case hexadecimal), CR LF,
// where SSSS:OOOO names the step of the program whose operation failed.
#ifndef KVL71_PRIMS_RUN_H_
#define KVL71_PRIMS_RUN_H_

#include <cstdint>
#include <optional>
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

/// A failure on its way to the end of the run: its number and the address
/// its report shows; for kvl71 --check to tell why, the system's error
/// number of the host's refusal it comes from (0 when none).
struct FatalError {
  ErrorCode code;
  CodeLocation where;
  int system_error = 0;
};

/// Stops the failing operation: throws the FatalError of `code` at the
/// program step in progress (see ProgramStep), else at `site`. Nothing is
/// written or closed here; whoever catches it ends the run.
[[noreturn]] void RaiseFatalError(ErrorCode code, CallSite site = CallSite::current());

/// RaiseFatalError for a refusal of the host, whose system's error number
/// the failure carries.
[[noreturn]] void RaiseRefusal(ErrorCode code, int system_error,
                               CallSite site = CallSite::current());

/// Runs `step` and gives back the fatal error it raised, none when it
/// returned. The error is a plain copy by then: whatever ends the run after
/// it (the process exit included) holds nothing of the throw.
template <typename Step>
std::optional<FatalError> FailureOf(Step&& step) {
  try {
    step();
  } catch (const FatalError& failure) {
    return failure;
  }
  return std::nullopt;
}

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

#endif  // KVL71_PRIMS_RUN_H_
