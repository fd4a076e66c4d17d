// The console's two sinks and its cursor.
//
// On the display the console keeps the cursor itself (row, column, and the
// row-full state in which the column stands one past W) and positions it
// explicitly before every row change, so the terminal's own line wrapping
// never decides where text goes. The text window is rows 1 .. H-1, made the
// terminal's scrolling region by the clear; row H is never written, and a
// move down from row H-1 scrolls the window alone. A display that cannot
// address its cursor, has no scrolling region or fewer than three rows is
// written as a byte stream, like a redirected output. On the display the
// terminal does not echo typed keys during the run, since an echo would move
// the cursor behind the console's back; they stay queued for the next
// program.
#include "prims/console.h"

#include <string>

#include "host/process.h"
#include "host/terminal.h"

namespace {

using host::DisplayControl;
using host::DisplayControlBytes;

// The width a redirected output is broken at: the usual display's, so that
// what a file receives does not depend on the terminal the run came from.
constexpr int kRedirectedWidth = 80;

bool g_redirected = false;       // standard output is not a terminal
bool g_have_display = false;     // a display is open (on standard output or not)
bool g_positioned = false;       // console text goes to an addressable display
int g_width = kRedirectedWidth;  // W
int g_rows = 25;                 // H
int g_row = 1;                   // cursor row, display sink only
int g_column = 1;                // cursor column (up to W+1), or the output column
std::string g_line;              // the bytes of the console line so far

int WindowBottom() { return g_rows - 1; }

// Moves the cursor to column 1 of the next row, scrolling the window when it
// stands on the window's last row.
std::string MoveDown() {
  std::string bytes;
  if (g_row < WindowBottom()) {
    ++g_row;
    bytes = host::CursorToBytes(g_row, 1);
  } else {
    bytes = host::CursorToBytes(g_row, 1);
    bytes += DisplayControlBytes(DisplayControl::kScrollForward);
  }
  g_column = 1;
  return bytes;
}

}  // namespace

void StartConsole() {
  g_redirected = !host::StandardOutputIsTerminal();
  g_have_display = host::OpenDisplay(!g_redirected);
  g_positioned = false;
  g_width = kRedirectedWidth;
  if (!g_redirected) {
    // Typed keys echoed among the lines would move the cursor away from the
    // row counted here; they wait unshown for the next program instead.
    host::TurnEchoOff();
    const host::DisplaySize size = host::DisplaySizeOf();
    g_width = size.columns;
    g_rows = size.rows;
    // The window needs a scrolling region as well, of two rows at least
    // (terminals ignore a region of one): without one a move down from its
    // last row would only step onto row H, and the lines written there would
    // overwrite one another.
    g_positioned = g_rows >= 3 && !host::CursorToBytes(1, 1).empty() &&
                   !host::ScrollRegionBytes(1, WindowBottom()).empty();
  }
  g_row = 1;
  g_column = 1;
}

void ClearConsole() {
  if (!g_have_display) return;
  std::string bytes = DisplayControlBytes(DisplayControl::kClear);
  if (g_positioned) {
    bytes += host::ScrollRegionBytes(1, WindowBottom());
    // A run that a signal ends or stops leaves the terminal scrolling whole
    // too.
    host::KeepScrollRegion(WindowBottom());
    g_row = 1;
    g_column = 1;
    bytes += host::CursorToBytes(g_row, g_column);
  }
  host::WriteDisplay(bytes);
}

void ConsoleWrite(std::string_view text) {
  const auto length = static_cast<long>(text.size());
  const int position = g_column - 1;
  if (position > 0 && position + length > g_width) ConsoleLineEnd();
  if (!g_positioned) {
    g_line += text;
    g_column += static_cast<int>(length);
    return;
  }
  g_line += DisplayControlBytes(DisplayControl::kAutowrapOff);
  for (const char c : text) {
    if (g_column > g_width) g_line += MoveDown();
    g_line += c;
    ++g_column;
  }
  g_line += DisplayControlBytes(DisplayControl::kAutowrapOn);
}

// A console line goes out whole at its end, in one write.
void ConsoleLineEnd() {
  g_line += g_positioned ? MoveDown() : std::string("\r\n");
  g_column = 1;
  FlushConsole();
}

void FlushConsole() {
  if (g_line.empty()) return;
  if (g_positioned) {
    host::WriteDisplay(g_line);
  } else {
    host::WriteStandardOutput(g_line);
  }
  g_line.clear();
}

bool ConsoleRedirected() noexcept { return g_redirected; }

void FinishConsole() {
  FlushConsole();
  host::CloseDisplay();
  g_have_display = false;
}
