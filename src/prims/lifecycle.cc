#include "prims/lifecycle.h"

#include <chrono>

#include "host/keyboard.h"
#include "host/process.h"
#include "host/terminal.h"
#include "prims/console.h"
#include "prims/textfile.h"

namespace {

bool g_input_redirected = false;  // standard input is not a terminal

// How long the key prompt stands before typed keys are discarded.
constexpr std::chrono::milliseconds kKeyPromptPause{200};

// The key prompt after a report, shown only when standard input and standard
// output are both the console.
void ShowKeyPrompt() {
  if (g_input_redirected || ConsoleRedirected()) return;
  // A signal that ends the wait ends the prompt's line first.
  host::WaitForKey("\r\nHit any key to return to system", kKeyPromptPause, "\r\n");
  host::WriteStandardOutput("\r\n");
}

[[noreturn]] void EndProcess(int status) {
  FinishConsole();
  host::ExitProcess(status);
}

}  // namespace

// Linux has no operating-system version to check and no break-checking
// setting to switch off: Ctrl-C ends the run as its default action does, once
// the console has given the terminal its whole height back.
void StartRun() {
  g_input_redirected = !host::StandardInputIsTerminal();
  StartConsole();
}

void EndRun() {
  CloseAllChannels();
  EndProcess(0);
}

// Nothing on this path can fail again: the report and the prompt go to the
// host as they are, and the channels are closed by a close that raises
// nothing.
void CloseRunAfterFailure(const FatalError& failure) noexcept {
  FlushConsole();
  host::WriteStandardOutput(FatalReport(failure.code, failure.where));
  CloseAllChannelsAfterFailure();
}

void EndRunAfterFailure(ErrorCode code) noexcept {
  ShowKeyPrompt();
  EndProcess(static_cast<int>(code));
}
