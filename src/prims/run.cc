#include "prims/run.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "host/folder_lock.h"
#include "host/keyboard.h"
#include "host/process.h"
#include "host/terminal.h"
#include "prims/console.h"
#include "prims/textfile.h"

namespace {

bool g_in_process = false;
bool g_input_redirected = false;  // standard input is not a terminal

// How long the key prompt stands before typed keys are discarded.
constexpr std::chrono::milliseconds kKeyPromptPause{200};

// 16-bit FNV-1a folding of the call site's file name: stable for one build.
uint16_t HashFileName(const char* name) noexcept {
  uint32_t hash = 2166136261u;
  for (const char* p = name; *p != '\0'; ++p) {
    hash ^= static_cast<unsigned char>(*p);
    hash *= 16777619u;
  }
  return static_cast<uint16_t>(hash ^ (hash >> 16));
}

// The key prompt after a report, shown only when standard input and standard
// output are both the console.
void ShowKeyPrompt() {
  if (g_input_redirected || ConsoleRedirected()) return;
  // A signal that ends the wait ends the prompt's line first.
  host::WaitForKey("\r\nHit any key to return to system", kKeyPromptPause, "\r\n");
  host::WriteStandardOutput("\r\n");
}

[[noreturn]] void EndProcess(int status) {
  if (g_in_process) throw RunEnded{status};
  FinishConsole();
  host::ExitProcess(status);
}

}  // namespace

CodeLocation LocationOf(const CallSite& site) noexcept {
  return CodeLocation{HashFileName(site.file_name()),
                      static_cast<uint16_t>(site.line())};
}

std::string FatalReport(ErrorCode code, CodeLocation where) {
  char address[10];
  std::snprintf(address, sizeof address, "%04X:%04X", where.segment,
                where.offset);
  std::string report = "\r\n";
  report += ErrorMessage(code);
  report += " in module ";
  report += kModuleName;
  report += " at address ";
  report += address;
  report += "\r\n";
  return report;
}

// Linux has no operating-system version to check and no break-checking
// setting to switch off: Ctrl-C ends the run as its default action does, once
// the console has given the terminal its whole height back.
void StartRun() {
  host::PrepareProcess();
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
void RaiseFatalError(ErrorCode code, CallSite site) {
  if (!g_in_process) {
    FlushConsole();
    host::WriteStandardOutput(
        FatalReport(code, LocationOf(run_internal::g_in_step ? run_internal::g_step_site : site)));
  }
  CloseAllChannelsAfterFailure();
  host::UnlockWorkingFolder();  // every file is closed: the next run need not wait for a key
  if (!g_in_process) ShowKeyPrompt();
  EndProcess(static_cast<int>(code));
}

void SetInProcessRuns(bool in_process) noexcept { g_in_process = in_process; }
