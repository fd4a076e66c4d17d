// Interrupted system calls. Linux ends a call with EINTR when a signal with
// a handler arrives while the call waits, and on a FUSE or NFS folder even a
// look-up, a status or a read may wait. Every call of the host that may be
// interrupted so is made again until it is not, close excepted: Linux
// releases the handle even then, and a second close could release a handle
// opened meanwhile.
#ifndef KVL71_HOST_RETRY_H_
#define KVL71_HOST_RETRY_H_

#include <cerrno>
#include <type_traits>

namespace host {

/// Makes `call` again for as long as it fails with EINTR and gives its last
/// result. A failure is a negative number or a null pointer, with errno set.
template <typename Call>
auto RetryInterrupted(Call call) noexcept(noexcept(call())) {
  for (;;) {
    const auto result = call();
    bool failed;
    if constexpr (std::is_pointer_v<decltype(result)>) {
      failed = result == nullptr;
    } else {
      failed = result < 0;
    }
    if (!failed || errno != EINTR) return result;
  }
}

}  // namespace host

#endif  // KVL71_HOST_RETRY_H_
