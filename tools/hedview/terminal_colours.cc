#include "hedview/terminal_colours.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "hedview/attribute.h"
#include "host/terminfo_string.h"

// Last: term.h defines the capability names as macros.
#include <term.h>

namespace hedview {
namespace {

// `capability` instantiated with `number`.
std::string WithNumber(const char* capability, int number) {
  return host::TerminfoBytes(tparm(capability, number));
}

// Whether the environment variable `name` is set to a non-empty value.
bool IsSetNonEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Terminfo's colours for TERM, or nothing when terminfo does not know TERM
// or knows no colours for it.
std::optional<TerminalColours> TerminfoColours() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::string_view(term) == "dumb") return std::nullopt;
  int error = 0;
  if (setupterm(term, STDOUT_FILENO, &error) != 0) return std::nullopt;
  const int count = tigetnum("colors");
  // setaf and setab take the ANSI numbers, setf and setb the PC ones.
  bool ansi_order = true;
  const char* foreground = host::TerminfoString("setaf");
  const char* background = host::TerminfoString("setab");
  if (foreground == nullptr || background == nullptr) {
    ansi_order = false;
    foreground = host::TerminfoString("setf");
    background = host::TerminfoString("setb");
  }
  if (count < 8 || foreground == nullptr || background == nullptr) return std::nullopt;
  const bool sixteen = count >= 16;
  const char* sgr0 = host::TerminfoString("sgr0");
  const std::string start = sixteen ? "" : host::TerminfoBytes(sgr0);
  const std::string bold = host::TerminfoBytes(host::TerminfoString("bold"));
  TerminalColours colours;
  for (int attribute = 0; attribute < 256; ++attribute) {
    const int fg_digit = attribute & 0x0F;
    const int bg_digit = attribute >> 4;
    int fg = ansi_order ? PcColourOf(fg_digit).ansi : fg_digit;
    int bg = ansi_order ? PcColourOf(bg_digit).ansi : bg_digit;
    std::string& sequence = colours.of_attribute[attribute];
    if (!sixteen) {
      sequence = start;
      if (fg >= 8) sequence += bold;
      fg %= 8;
      bg %= 8;
    }
    sequence += WithNumber(foreground, fg) + WithNumber(background, bg);
  }
  colours.reset = host::TerminfoBytes(sgr0 != nullptr ? sgr0 : host::TerminfoString("op"));
  return colours;
}

TerminalColours SgrColours() {
  TerminalColours colours;
  for (int attribute = 0; attribute < 256; ++attribute) {
    colours.of_attribute[attribute] = AttributeSgr(static_cast<uint8_t>(attribute));
  }
  colours.reset = kSgrReset;
  return colours;
}

}  // namespace

std::optional<TerminalColours> TerminalColoursFor(ColourMode mode) {
  switch (mode) {
    case ColourMode::kNever: return std::nullopt;
    case ColourMode::kAuto:
      if (isatty(STDOUT_FILENO) != 1 || IsSetNonEmpty("NO_COLOR")) return std::nullopt;
      return TerminfoColours();
    case ColourMode::kAlways:
      if (auto colours = TerminfoColours()) return colours;
      return SgrColours();
  }
  return std::nullopt;
}

}  // namespace hedview
