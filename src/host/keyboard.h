// The keyboard of the key prompt: standard input as a terminal.
#ifndef KVL71_HOST_KEYBOARD_H_
#define KVL71_HOST_KEYBOARD_H_

#include <chrono>
#include <string_view>

namespace host {

/// Waits for one key on the terminal of standard input: after `pause`, the
/// keys typed so far are discarded and one key is read without echo. The
/// terminal settings are restored exactly as they were afterwards (what is
/// left of a key of several bytes is discarded with them). A SIGINT, SIGTERM,
/// SIGHUP or SIGQUIT during the wait restores them too, writes `on_signal` to
/// standard output, and then ends the process by the signal's default action.
/// Returns at once when standard input is not a terminal.
void WaitForKey(std::chrono::milliseconds pause, std::string_view on_signal) noexcept;

}  // namespace host

#endif  // KVL71_HOST_KEYBOARD_H_
