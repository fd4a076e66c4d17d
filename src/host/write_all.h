// Writing a run of bytes out whole to a descriptor (standard output, the
// display, standard error), retrying short and interrupted writes; safe in a
// signal handler.
#ifndef KVL71_HOST_WRITE_ALL_H_
#define KVL71_HOST_WRITE_ALL_H_

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

#include "host/retry.h"

namespace host {

/// Writes the bytes to `descriptor`, what a short write left over again; a
/// descriptor that refuses them, or takes nothing, is passed over: the
/// system's error number then (EIO for nothing taken), else 0.
/// Async-signal-safe (write only): the ending signals' handlers use it.
inline int WriteAll(int descriptor, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t n =
        RetryInterrupted([&] { return ::write(descriptor, bytes.data(), bytes.size()); });
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace host

#endif  // KVL71_HOST_WRITE_ALL_H_
