// The run lifecycle: how a run starts, how it ends normally, and how it ends
// after a failure that its job raised (prims/run.h) has come back to the
// process entry.
//
// A failed run writes the report, closes every channel with its buffered
// bytes, shows the key prompt when standard input and output are both the
// console, and exits with its error number as the status; a complete run
// exits with 0. Between the closing and the prompt the job lets go of what
// it holds for others (the folder's lock).
#ifndef KVL71_PRIMS_LIFECYCLE_H_
#define KVL71_PRIMS_LIFECYCLE_H_

#include "prims/errors.h"
#include "prims/run.h"

/// The start-up steps: record whether standard input and output are the
/// console and read the state of the display. The process is prepared
/// (host::PrepareProcess) before.
void StartRun();

/// The normal end: closes every channel and exits with status 0. A close
/// that fails raises its error, and the run ends by it instead.
[[noreturn]] void EndRun();

/// The first half of the end after `failure`: writes its report to standard
/// output and closes every channel with its buffered bytes.
void CloseRunAfterFailure(const FatalError& failure) noexcept;

/// The second half: shows the key prompt when standard input and output are
/// both the console, and exits with status `code`.
[[noreturn]] void EndRunAfterFailure(ErrorCode code) noexcept;

#endif  // KVL71_PRIMS_LIFECYCLE_H_
