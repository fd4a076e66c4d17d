// hedview: shows kvl71 header files on the terminal as the display program
// shows them, code page 437 decoded and colour codes turned into colours, or
// writes them as plain text, as ANSI art or as HTML.
//
// Usage: hedview [--format=FORMAT] [--fragment] [--color=auto|always|never] FILE...
// Exit status: 0 when every file was shown, 1 when a file could not be read
// or is not a header, 2 for a wrong command line.
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hedview/cp437.h"
#include "hedview/header_layout.h"
#include "hedview/render.h"
#include "hedview/terminal_colours.h"

namespace {

constexpr std::string_view kUsage =
    "usage: hedview [--format=text|terminal|ansi|html] [--fragment]\n"
    "               [--color=auto|always|never] FILE...\n";

constexpr std::string_view kHelp =
    "Shows kvl71 header files (DIRn.HED) as the display program shows them,\n"
    "each colour code @Xbf taken as the PC text attribute of background b and\n"
    "foreground f, or writes them for other display programs and the web.\n"
    "\n"
    "  --format=terminal  on the terminal, in the locale's character set, in\n"
    "                     colour as --color says (the default)\n"
    "  --format=text      plain text in the locale's character set, no colours\n"
    "  --format=ansi      an ANSI art file: code page 437, ANSI colour\n"
    "                     sequences, CR LF line ends\n"
    "  --format=html      a self-contained HTML page\n"
    "  --fragment         with --format=html: only the <pre> element of each file\n"
    "  --color=auto       colours when standard output is a terminal that has\n"
    "                     them and NO_COLOR is not set (the default)\n"
    "  --color=always     colours in any case\n"
    "  --color=never      plain text, colour codes left out\n"
    "  --help             this text\n"
    "\n"
    "See hedview(1) and kvl71(1).\n";

enum class Format { kTerminal, kText, kAnsi, kHtml };

// The --format values.
struct FormatName {
  std::string_view option;
  Format format;
};
constexpr FormatName kFormats[] = {
    {"--format=terminal", Format::kTerminal},
    {"--format=text", Format::kText},
    {"--format=ansi", Format::kAnsi},
    {"--format=html", Format::kHtml},
};

// The --color values; "--color" alone is "always".
struct ColourName {
  std::string_view option;
  hedview::ColourMode mode;
};
constexpr ColourName kColourModes[] = {
    {"--color=auto", hedview::ColourMode::kAuto},
    {"--color=always", hedview::ColourMode::kAlways},
    {"--color", hedview::ColourMode::kAlways},
    {"--color=never", hedview::ColourMode::kNever},
};

struct CommandLine {
  Format format = Format::kTerminal;
  hedview::ColourMode colour_mode = hedview::ColourMode::kAuto;
  bool fragment = false;
  bool help = false;
  std::vector<std::string> files;
};

void Put(std::FILE* stream, std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

void Complain(const std::string& what) { Put(stderr, "hedview: " + what + "\n"); }

// The command line in `argv`, or nothing after a complaint about it.
std::optional<CommandLine> ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  bool options_done = false;
  for (int k = 1; k < argc; ++k) {
    const std::string_view arg = argv[k];
    if (options_done || arg.empty() || arg[0] != '-' || arg == "-") {
      line.files.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    if (arg == "--help") {
      line.help = true;
      return line;
    }
    if (arg == "--fragment") {
      line.fragment = true;
      continue;
    }
    bool known = false;
    for (const FormatName& name : kFormats) {
      if (arg == name.option) {
        line.format = name.format;
        known = true;
      }
    }
    for (const ColourName& name : kColourModes) {
      if (arg == name.option) {
        line.colour_mode = name.mode;
        known = true;
      }
    }
    if (!known) {
      Put(stderr, "hedview: unknown option '" + std::string(arg) + "'\n");
      return std::nullopt;
    }
  }
  if (line.fragment && line.format != Format::kHtml) {
    Put(stderr, "hedview: --fragment goes with --format=html\n");
    return std::nullopt;
  }
  if (line.files.empty()) {
    Put(stderr, "hedview: no header file given\n");
    return std::nullopt;
  }
  return line;
}

// Reads at most `limit` bytes of `path` into `bytes`; false and a message on
// standard error when the file cannot be read.
bool ReadStart(const std::string& path, std::size_t limit, std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    Complain(path + ": " + std::strerror(errno));
    return false;
  }
  bytes.assign(limit, '\0');
  const std::size_t got = std::fread(bytes.data(), 1, limit, file);
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  if (failed) {
    Complain(path + ": " + std::strerror(error));
    return false;
  }
  bytes.resize(got);
  return true;
}

using Renderer = std::function<std::string(const hedview::HeaderLines&)>;

// Shows one header file through `render`; false when it could not be shown.
bool ShowHeader(const std::string& path, const Renderer& render) {
  std::string bytes;
  // One byte more than a header holds tells a longer file from a header.
  if (!ReadStart(path, hedview::kHeaderFileSize + 1, bytes)) return false;
  const auto lines = hedview::SplitHeader(bytes);
  if (!lines) {
    Complain(path +
             ": not a header file (a header is 750 bytes: seven lines of 86, 110, "
             "102, 114, 102, 138 and 86 characters, CR LF between them)");
    return false;
  }
  Put(stdout, render(*lines));
  return true;
}

// The file names as the title of a page.
std::string PageTitle(const std::vector<std::string>& files) {
  std::string title;
  for (const std::string& file : files) title += (title.empty() ? "" : " ") + file;
  return title;
}

// Writes every file of `line` in its format; false when one could not be
// shown.
bool ShowAll(const CommandLine& line) {
  // The terminal and text forms keep to the locale's character set.
  std::setlocale(LC_CTYPE, "");
  hedview::CharacterTable characters;
  std::optional<hedview::TerminalColours> colours;
  Renderer render;
  switch (line.format) {
    case Format::kTerminal:
      colours = hedview::TerminalColoursFor(line.colour_mode);
      [[fallthrough]];
    case Format::kText:
      characters = hedview::Cp437Characters(nl_langinfo(CODESET));
      render = [&](const hedview::HeaderLines& lines) {
        return hedview::RenderTerminal(lines, characters, colours ? &*colours : nullptr);
      };
      break;
    case Format::kAnsi:
      render = hedview::RenderAnsi;
      break;
    case Format::kHtml:
      render = hedview::RenderHtml;
      break;
  }
  const bool page = line.format == Format::kHtml && !line.fragment;
  if (page) Put(stdout, hedview::HtmlPageStart(PageTitle(line.files)));
  bool all_shown = true;
  for (const std::string& path : line.files) {
    if (!ShowHeader(path, render)) all_shown = false;
  }
  if (page) Put(stdout, hedview::kHtmlPageEnd);
  return all_shown;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<CommandLine> line = ParseCommandLine(argc, argv);
  if (!line) {
    Put(stderr, kUsage);
    return 2;
  }
  if (line->help) {
    Put(stdout, kUsage);
    Put(stdout, kHelp);
    return 0;
  }
  bool all_shown = true;
  try {
    all_shown = ShowAll(*line);
  } catch (const std::exception& failure) {
    Complain(failure.what());
    return 1;
  }
  if (std::fflush(stdout) != 0) {
    Complain(std::string("standard output: ") + std::strerror(errno));
    return 1;
  }
  return all_shown ? 0 : 1;
}
