// Process services of the host: standard output as a byte stream, the
// working folder, and the end of the process.
#ifndef KVL71_HOST_PROCESS_H_
#define KVL71_HOST_PROCESS_H_

#include <string>
#include <string_view>

namespace host {

/// Writes the bytes to standard output as they are (retrying short writes);
/// the system's error number when it refuses them, 0 when it took them all.
/// A caller with no one to tell of a refusal passes it over.
int WriteStandardOutput(std::string_view bytes) noexcept;

/// The system's error number for a closed standard output, 0 when it is
/// open. Asked before PrepareProcess, which opens it on /dev/null.
int ClosedStandardOutputError() noexcept;

/// The bytes as a message on standard error shows them: each control byte
/// (and DEL) as \xHH, so that no name or argument a message quotes can steer
/// the terminal. (getopt_long's own message on a wrong option is shown as it
/// writes it.)
std::string ShownInMessage(std::string_view bytes);

/// Makes `folder` the working folder; the system's error number when it
/// cannot, else 0.
int ChangeWorkingFolder(const std::string& folder) noexcept;

/// Readies the process for a run. A standard stream that was closed is
/// opened on /dev/null, so that no file the run opens takes its place and
/// receives what is meant for the stream. A write to a pipe that nobody reads
/// fails instead of ending the process (SIGPIPE ignored), and so does a write
/// beyond the process's file-size limit, like a full disk (SIGXFSZ ignored).
void PrepareProcess() noexcept;

/// Ends the process with `status`.
[[noreturn]] void ExitProcess(int status) noexcept;

}  // namespace host

#endif  // KVL71_HOST_PROCESS_H_
