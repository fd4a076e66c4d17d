// The display on a Linux terminal, driven through its terminfo entry.
//
// Each control is taken from the entry of the terminal type when terminfo
// knows the type, so a control the entry lacks is left out; an unknown type
// (or no TERM at all) gets the ANSI sequence of the control.
//
// While the display is open its terminal may have its echo off: ECHO, and
// ECHONL, which echoes a line end even without ECHO; the other ECHO* flags
// act only with ECHO on. The settings go back as they were, without a flush
// of what was typed, when the display is closed or an ending signal comes,
// and only while the run is the terminal's foreground job: a job that has
// been moved to the background no longer owns the settings.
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
constexpr std::array<ControlEntry, 6> kControls{{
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
}};

constexpr ControlEntry kCursorTo{"cup", "\x1b[%d;%dH"};
constexpr ControlEntry kScrollRegion{"csr", "\x1b[%d;%dr"};

std::string g_on_signal;  // what an ending signal writes to the display
bool g_signals_taken = false;
SavedActions g_before_display;  // the ending signals' actions before that

struct termios g_settings_before;      // the terminal's, before the echo went off
volatile sig_atomic_t g_echo_off = 0;  // g_settings_before are to be put back

bool InForeground() noexcept { return ::tcgetpgrp(g_display) == ::getpgrp(); }

// Async-signal-safe: tcgetpgrp, getpgrp and tcsetattr only.
void PutSettingsBack() noexcept {
  if (!g_echo_off) return;
  if (InForeground()) {
    RetryInterrupted([] { return ::tcsetattr(g_display, TCSANOW, &g_settings_before); });
  }
  g_echo_off = 0;
}

// Async-signal-safe: the above, write, sigaction and raise only.
extern "C" void EndRunBySignal(int signal_number) {
  PutSettingsBack();
  WriteDisplay(g_on_signal);
  PassOnSignal(signal_number, g_before_display);
}

void TakeSignals() noexcept {
  if (!g_signals_taken) TakeEndingSignals(EndRunBySignal, g_before_display);
  g_signals_taken = true;
}

void GiveBackSignals() noexcept {
  if (g_signals_taken) GiveBackEndingSignals(g_before_display);
  g_signals_taken = false;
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
  struct termios quiet = g_settings_before;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
  if (quiet.c_lflag == g_settings_before.c_lflag) return;
  // Taken first: from the change on, an ending signal puts it back.
  TakeSignals();
  g_echo_off = 1;
  if (RetryInterrupted([&] { return ::tcsetattr(g_display, TCSANOW, &quiet); }) != 0) {
    g_echo_off = 0;
  }
}

void WriteDisplayOnEndingSignal(std::string_view bytes) {
  {
    const EndingSignalsHeld held;
    g_on_signal.assign(bytes);
  }
  if (!bytes.empty()) TakeSignals();
}

void CloseDisplay() noexcept {
  // Back before the signals are given back, so that none can come between.
  PutSettingsBack();
  GiveBackSignals();
  g_on_signal.clear();
  if (g_display_is_tty) ::close(g_display);
  g_display = kNoDisplay;
  g_display_is_tty = false;
}

}  // namespace host
