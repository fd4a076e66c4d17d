#include "prims/console.h"

#include "host/process.h"

// Provisional sink: standard output as a byte stream.
void StartConsole() {}
void ClearConsole() {}
void ConsoleWrite(std::string_view text) { host::WriteStandardOutput(text); }
void ConsoleLineEnd() { host::WriteStandardOutput("\r\n"); }
bool ConsoleRedirected() noexcept { return true; }
void FinishConsole() noexcept {}
