// The console: a display cleared once at the start of a run and written line
// by line, or standard output as a byte stream when it is redirected.
//
// Fit rule: a text that does not start at column 1 and would not fit in the
// rest of the row starts a new line first. On the display a row holds W
// characters; after the W-th the cursor stands one past W (row full), and the
// next character, or a line end, moves it to column 1 of the next row of the
// text window (rows 1 .. H-1), scrolling the window up from its last row; row
// H is never written. Redirected, texts go out as they are and a line end is
// CR LF. The display is standard output when it is a terminal; when standard
// output is redirected, the controlling terminal, which receives the clear
// alone.
#ifndef KVL71_PRIMS_CONSOLE_H_
#define KVL71_PRIMS_CONSOLE_H_

#include <string_view>

/// Decides the sink (display or redirected standard output) and reads the
/// display's size; on the display, the terminal stops echoing typed keys
/// (they stay queued) until FinishConsole. Called once by StartRun.
void StartConsole();

/// Clears the whole display and homes the cursor; writes nothing to a
/// redirected standard output.
void ClearConsole();

/// Writes a text under the fit rule.
void ConsoleWrite(std::string_view text);

/// Ends the console line. The line's bytes are written at its end.
void ConsoleLineEnd();

/// Writes what the console line holds so far; the fatal report calls it
/// before it is written.
void FlushConsole();

/// True when standard output is not the display.
bool ConsoleRedirected() noexcept;

/// Leaves the user's terminal usable at the end of the run: the whole
/// display scrolls again, the cursor stays after the last output, and the
/// terminal's settings are as they were before the run.
void FinishConsole();

#endif  // KVL71_PRIMS_CONSOLE_H_
