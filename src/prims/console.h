// The console: a display cleared once at the start of a run and written line
// by line, or standard output as a byte stream when it is redirected.
//
// Fit rule: a text that does not start at column 1 and would not fit in the
// rest of the row starts a new line first. Line ends on the display move to
// column 1 of the next row of the text window (rows 1 .. H-1), scrolling it;
// redirected they are CR LF.
#ifndef KVL71_PRIMS_CONSOLE_H_
#define KVL71_PRIMS_CONSOLE_H_

#include <string_view>

/// Decides the sink (display or redirected standard output) and reads the
/// display's size. Called once by StartRun.
void StartConsole();

/// Clears the whole display and homes the cursor; writes nothing to a
/// redirected standard output.
void ClearConsole();

/// Writes a text under the fit rule.
void ConsoleWrite(std::string_view text);

/// Ends the console line.
void ConsoleLineEnd();

/// True when standard output is not the display.
bool ConsoleRedirected() noexcept;

/// Leaves the user's terminal usable at the end of the run.
void FinishConsole() noexcept;

#endif  // KVL71_PRIMS_CONSOLE_H_
