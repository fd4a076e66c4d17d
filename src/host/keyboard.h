// The keyboard of the key prompt: standard input as a terminal.
#ifndef KVL71_HOST_KEYBOARD_H_
#define KVL71_HOST_KEYBOARD_H_

#include <chrono>
#include <string_view>

namespace host {

/// Writes `prompt` to standard output and waits for one key on the terminal
/// of standard input: after `pause`, the keys typed so far are discarded and
/// one key is read; nothing typed from the prompt on is echoed. The
/// terminal settings are restored exactly as they were afterwards (what is
/// left of a key of several bytes is discarded with them). A SIGINT, SIGTERM,
/// SIGHUP or SIGQUIT during the wait restores them too, writes `on_signal` to
/// standard output, and then takes the course it had before the wait, which
/// ends the process. The signals are taken over before the prompt is written.
/// Writes nothing and returns at once when standard input is not a terminal.
void WaitForKey(std::string_view prompt, std::chrono::milliseconds pause,
                std::string_view on_signal) noexcept;

}  // namespace host

#endif  // KVL71_HOST_KEYBOARD_H_
