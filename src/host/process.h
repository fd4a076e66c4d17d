// Process services of the host: standard output as a byte stream and the
// end of the process.
#ifndef KVL71_HOST_PROCESS_H_
#define KVL71_HOST_PROCESS_H_

#include <string_view>

namespace host {

/// Writes the bytes to standard output as they are (retrying short writes);
/// a standard output that refuses them is passed over.
void WriteStandardOutput(std::string_view bytes) noexcept;

/// Makes a write beyond the process's file-size limit fail like a full disk
/// instead of killing the process (SIGXFSZ ignored).
void TreatFileSizeLimitAsDiskFull() noexcept;

/// Ends the process with `status`.
[[noreturn]] void ExitProcess(int status) noexcept;

}  // namespace host

#endif  // KVL71_HOST_PROCESS_H_
