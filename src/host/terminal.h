// The terminal that shows the console.
//
// The display is standard output when that is a terminal, otherwise the
// controlling terminal (/dev/tty) when it can be opened, otherwise there is
// none. Its size comes from the terminal (80 x 25 when it cannot tell). Its
// control sequences come from the terminfo entry of the terminal type (TERM);
// a type that terminfo does not know gets the plain ANSI sequences.
#ifndef KVL71_HOST_TERMINAL_H_
#define KVL71_HOST_TERMINAL_H_

#include <string>
#include <string_view>

namespace host {

/// True when standard input is a terminal.
bool StandardInputIsTerminal() noexcept;

/// True when standard output is a terminal.
bool StandardOutputIsTerminal() noexcept;

/// A display's size in character cells.
struct DisplaySize {
  int columns;
  int rows;
};

/// Opens the display: standard output when `on_standard_output`, else the
/// controlling terminal. Returns false when there is none.
bool OpenDisplay(bool on_standard_output) noexcept;

/// The size of the open display; 80 x 25 when it cannot tell (or none is
/// open, or it reports no rows or no columns).
DisplaySize DisplaySizeOf() noexcept;

/// The controls of the display that take no argument.
enum class DisplayControl {
  kClear,          // clears the whole display, cursor to the top left
  kScrollForward,  // at the bottom of the scrolling region: scrolls it up
  kSaveCursor,
  kRestoreCursor,
  kAutowrapOff,
  kAutowrapOn,
  kClearToEnd,  // clears from the cursor to the end of the display
};

/// The bytes of `control` for the open display; empty when it has none.
std::string DisplayControlBytes(DisplayControl control);

/// The bytes that put the cursor at `row`, `column` (both from 1); empty when
/// the display cannot address its cursor.
std::string CursorToBytes(int row, int column);

/// The bytes that make rows `top` .. `bottom` (from 1) the scrolling region;
/// empty when the display has none.
std::string ScrollRegionBytes(int top, int bottom);

/// Writes the bytes to the open display; a display that refuses them is
/// passed over.
void WriteDisplay(std::string_view bytes) noexcept;

/// Turns the echo of the display's terminal off until the display is closed,
/// so that keys typed meanwhile do not move its cursor: they stay queued,
/// unshown, for whatever reads the terminal next. Nothing else of its
/// settings changes, and nothing typed is discarded. Nothing changes at all
/// when the run is not the terminal's foreground job (a background job that
/// set the terminal would be stopped by SIGTTOU). A SIGINT, SIGTERM, SIGHUP
/// or SIGQUIT puts the settings back before it takes its course, which ends
/// the process. A stop (SIGTSTP, Ctrl-Z) puts them back before the run
/// stops, and the echo goes off again when the run goes on in the terminal's
/// foreground.
void TurnEchoOff() noexcept;

/// Tells the display that rows 1 .. `bottom` are its scrolling region now.
/// From then until the display is closed, a SIGINT, SIGTERM, SIGHUP or
/// SIGQUIT makes all rows of the display, as many as it has then, its
/// scrolling region again before it takes its course, which ends the process; a stop (SIGTSTP,
/// Ctrl-Z) writes them before the run stops; and when the run goes on in the
/// terminal's foreground, rows 1 .. `bottom` are the region again, the cursor
/// back where it stood at the stop, and what the shell wrote from there on
/// cleared, as the rest of the display was before the stop.
void KeepScrollRegion(int bottom);

/// Makes all rows of the display, as many as it has now, its scrolling
/// region again when KeepScrollRegion was told of one (a terminal made
/// taller during the run scrolls over all of it), puts back the terminal
/// settings that TurnEchoOff changed, closes the display opened on the
/// controlling terminal, and gives back the signals taken for it.
void CloseDisplay();

}  // namespace host

#endif  // KVL71_HOST_TERMINAL_H_
