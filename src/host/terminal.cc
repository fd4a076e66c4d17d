// The display on a Linux terminal, driven through its terminfo entry.
//
// Each control is taken from the entry of the terminal type when terminfo
// knows the type, so a control the entry lacks is left out; an unknown type
// (or no TERM at all) gets the ANSI sequence of the control.
//
// While the display is open its terminal may have its echo off: ECHO, and
// ECHONL, which echoes a line end even without ECHO; the other ECHO* flags
// act only with ECHO on. The settings go back as they were, without a flush
// of what was typed, when the display is closed, an ending signal comes or
// the run is stopped, and only while the run is the terminal's foreground
// job: a job that has been moved to the background no longer owns the
// settings.
//
// The scrolling region that the console sets goes back to the whole display
// at the same moments, for the height the display has then: a signal handler
// reads the height and writes it into bytes prepared around it. A run that
// goes on after a stop, in the foreground, has its echo off and its region
// set again.
#include "host/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdio>

#include "host/retry.h"
#include "host/signals.h"
#include "host/terminfo_string.h"
#include "host/write_all.h"

// Last: term.h defines the capability names as macros.
#include <term.h>

namespace host {
namespace {

constexpr int kNoDisplay = -1;
constexpr DisplaySize kUsualSize{80, 25};

int g_display = kNoDisplay;     // descriptor of the display
bool g_display_is_tty = false;  // the display was opened on /dev/tty
bool g_known_type = false;      // terminfo knows the terminal type

struct ControlEntry {
  const char* capability;  // terminfo name
  const char* ansi;        // sequence for an unknown terminal type
};

// Indexed by DisplayControl.
constexpr std::array<ControlEntry, 7> kControls{{
    {"clear", "\x1b[H\x1b[2J"},
    {"ind", "\n"},
    {"sc",
     "\x1b"
     "7"},
    {"rc",
     "\x1b"
     "8"},
    {"rmam", "\x1b[?7l"},
    {"smam", "\x1b[?7h"},
    {"ed", "\x1b[J"},
}};

constexpr ControlEntry kCursorTo{"cup", "\x1b[%d;%dH"};
constexpr ControlEntry kScrollRegion{"csr", "\x1b[%d;%dr"};

// The whole-region bytes for a height a handler learns only when it runs:
// `head`, the height plus `shift` in decimal, `tail`. Without `numbered`,
// `head` alone, made for the height at the start.
struct HeightBytes {
  std::string head;
  std::string tail;
  int shift = 0;
  bool numbered = false;
};

bool g_signals_taken = false;
SavedActions g_before_display;  // the ending signals' actions before that

struct termios g_settings_before;             // the terminal's, before the echo went off
struct termios g_quiet;                       // the same with the echo off
volatile sig_atomic_t g_echo_off = 0;         // g_settings_before are to be put back
volatile sig_atomic_t g_echo_given_back = 0;  // by a stop: to go off again

volatile sig_atomic_t g_region_kept = 0;        // the run's scrolling region is set
volatile sig_atomic_t g_region_given_back = 0;  // by a stop: to be set again
HeightBytes g_whole_region;                     // written by a handler
std::string g_region_again;                     // the run's region back, the cursor restored,
                                                // the shell's lines after it cleared

bool InForeground() noexcept { return ::tcgetpgrp(g_display) == ::getpgrp(); }

// Async-signal-safe: tcgetpgrp, getpgrp and tcsetattr only.
void SetTerminal(const struct termios& settings) noexcept {
  if (InForeground()) RetryInterrupted([&] { return ::tcsetattr(g_display, TCSANOW, &settings); });
}

// Async-signal-safe: the above only.
void PutSettingsBack() noexcept {
  if (!g_echo_off) return;
  SetTerminal(g_settings_before);
  g_echo_off = 0;
}

// Async-signal-safe: ioctl and write only.
void WriteWholeRegion() noexcept {
  if (!g_region_kept) return;
  WriteDisplay(g_whole_region.head);
  if (!g_whole_region.numbered) return;
  char digits[16];
  char* end = digits + sizeof digits;
  char* first = end;
  unsigned number = static_cast<unsigned>(DisplaySizeOf().rows + g_whole_region.shift);
  do {
    *--first = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  WriteDisplay(std::string_view(first, static_cast<std::size_t>(end - first)));
  WriteDisplay(g_whole_region.tail);
}

// Async-signal-safe: the above, write, sigaction and raise only.
extern "C" void EndRunBySignal(int signal_number) {
  PutSettingsBack();
  WriteWholeRegion();
  PassOnSignal(signal_number, g_before_display);
}

// At a stop the terminal is given back as at an ending signal.
void GiveDisplayBack() noexcept {
  if (g_echo_off) {
    PutSettingsBack();
    g_echo_given_back = 1;
  }
  if (g_region_kept && !g_region_given_back) {
    WriteWholeRegion();
    g_region_given_back = 1;
  }
}

void TakeDisplayAgain() noexcept {
  if (!(g_echo_given_back || g_region_given_back) || !InForeground()) return;
  if (g_echo_given_back) {
    g_echo_off = 1;
    SetTerminal(g_quiet);
    g_echo_given_back = 0;
  }
  if (g_region_given_back) {
    WriteDisplay(g_region_again);
    g_region_given_back = 0;
  }
}

constexpr TerminalPart kDisplayPart{GiveDisplayBack, TakeDisplayAgain};

void TakeSignals() noexcept {
  if (g_signals_taken) return;
  TakeEndingSignals(EndRunBySignal, g_before_display);
  TakeStopSignals(kDisplayPart);
  g_signals_taken = true;
}

void GiveBackSignals() noexcept {
  if (!g_signals_taken) return;
  GiveBackStopSignals(kDisplayPart);
  GiveBackEndingSignals(g_before_display);
  g_signals_taken = false;
}

std::string WholeRegionBytesFor(int rows) {
  const std::string region = ScrollRegionBytes(1, rows);
  if (region.empty()) return "";
  return DisplayControlBytes(DisplayControl::kSaveCursor) + region +
         DisplayControlBytes(DisplayControl::kRestoreCursor);
}

// The whole-region bytes with the height left open: where the bytes for an
// unlikely height show it in decimal (as the height or one less, as a
// terminfo entry counts rows from 1 or from 0), and the same split makes the
// bytes of two real heights too. Otherwise the bytes for `rows` alone.
HeightBytes WholeRegionForAnyHeight(int rows) {
  constexpr int kProbe = 54321;
  const std::string probe = WholeRegionBytesFor(kProbe);
  for (const int shift : {0, -1}) {
    const std::string number = std::to_string(kProbe + shift);
    const std::size_t at = probe.find(number);
    if (at == std::string::npos || probe.find(number, at + 1) != std::string::npos) continue;
    HeightBytes bytes{probe.substr(0, at), probe.substr(at + number.size()), shift, true};
    const auto fits = [&](int height) {
      return WholeRegionBytesFor(height) ==
             bytes.head + std::to_string(height + shift) + bytes.tail;
    };
    if (fits(rows) && fits(rows * 4 + 101)) return bytes;
  }
  return HeightBytes{WholeRegionBytesFor(rows), "", 0, false};
}

// `entry` with two numbers: terminfo's take them from 0, ANSI's from 1.
std::string WithTwoNumbers(const ControlEntry& entry, int first, int second) {
  if (g_display == kNoDisplay) return "";
  if (!g_known_type) {
    char bytes[32];
    std::snprintf(bytes, sizeof bytes, entry.ansi, first, second);
    return bytes;
  }
  const char* value = TerminfoString(entry.capability);
  if (value == nullptr) return "";
  return TerminfoBytes(tparm(value, first - 1, second - 1));
}

}  // namespace

bool StandardInputIsTerminal() noexcept { return ::isatty(STDIN_FILENO) == 1; }

bool StandardOutputIsTerminal() noexcept { return ::isatty(STDOUT_FILENO) == 1; }

bool OpenDisplay(bool on_standard_output) noexcept {
  if (on_standard_output) {
    g_display = STDOUT_FILENO;
  } else {
    g_display =
        RetryInterrupted([] { return ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC); });
    if (g_display < 0) {
      g_display = kNoDisplay;
      return false;
    }
    g_display_is_tty = true;
  }
  int error = 0;
  g_known_type = setupterm(nullptr, g_display, &error) == 0;
  return true;
}

DisplaySize DisplaySizeOf() noexcept {
  struct winsize size {};
  if (g_display == kNoDisplay || ::ioctl(g_display, TIOCGWINSZ, &size) != 0 || size.ws_col < 1 ||
      size.ws_row < 1) {
    return kUsualSize;
  }
  return DisplaySize{size.ws_col, size.ws_row};
}

std::string DisplayControlBytes(DisplayControl control) {
  if (g_display == kNoDisplay) return "";
  const ControlEntry& entry = kControls[static_cast<std::size_t>(control)];
  if (!g_known_type) return entry.ansi;
  return TerminfoBytes(TerminfoString(entry.capability));
}

std::string CursorToBytes(int row, int column) { return WithTwoNumbers(kCursorTo, row, column); }

std::string ScrollRegionBytes(int top, int bottom) {
  return WithTwoNumbers(kScrollRegion, top, bottom);
}

void WriteDisplay(std::string_view bytes) noexcept {
  if (g_display != kNoDisplay) WriteAll(g_display, bytes);
}

void TurnEchoOff() noexcept {
  if (g_display == kNoDisplay || g_echo_off || !InForeground() ||
      RetryInterrupted([] { return ::tcgetattr(g_display, &g_settings_before); }) != 0) {
    return;
  }
  g_quiet = g_settings_before;
  g_quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
  if (g_quiet.c_lflag == g_settings_before.c_lflag) return;
  // Taken first: from the change on, an ending signal puts it back.
  TakeSignals();
  g_echo_off = 1;
  if (RetryInterrupted([] { return ::tcsetattr(g_display, TCSANOW, &g_quiet); }) != 0) {
    g_echo_off = 0;
  }
}

void KeepScrollRegion(int bottom) {
  HeightBytes whole = WholeRegionForAnyHeight(DisplaySizeOf().rows);
  std::string again = ScrollRegionBytes(1, bottom) +
                      DisplayControlBytes(DisplayControl::kRestoreCursor) +
                      DisplayControlBytes(DisplayControl::kClearToEnd);
  {
    const RunSignalsHeld held;
    g_whole_region = std::move(whole);
    g_region_again = std::move(again);
    g_region_kept = 1;
    g_region_given_back = 0;
  }
  TakeSignals();
}

void CloseDisplay() {
  if (g_region_kept) WriteDisplay(WholeRegionBytesFor(DisplaySizeOf().rows));
  // Back before the signals are given back, so that none can come between.
  PutSettingsBack();
  GiveBackSignals();
  g_region_kept = 0;
  g_echo_given_back = 0;
  g_region_given_back = 0;
  if (g_display_is_tty) ::close(g_display);
  g_display = kNoDisplay;
  g_display_is_tty = false;
}

}  // namespace host
