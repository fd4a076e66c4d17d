// hedview: shows kvl71 header files on the terminal as the display program
// shows them, code page 437 decoded and colour codes turned into colours, or
// writes them as plain text, as ANSI art or as HTML.
//
// Usage: hedview [OPTION]... FILE...   (FILE - is standard input)
// Exit status: 0 when every file was shown, 1 when a file could not be read
// or is not a header or standard output did not take what was shown (also
// for --help and --version), 2 for a wrong command line.
//
// Every file name that a message or a page shows is shown as ShownName shows
// it, so that a name can never send commands to the terminal.
#include <getopt.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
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
#include "hedview/shown_name.h"
#include "hedview/terminal_colours.h"
#include "host/command_line.h"
#include "version.h"

namespace {

constexpr const char* kProgram = "hedview";

constexpr std::string_view kHelp =
    "Usage: hedview [OPTION]... FILE...\n"
    "Shows kvl71 header files (DIRn.HED) as the display program shows them,\n"
    "each colour code @Xbf taken as the PC text attribute of background b and\n"
    "foreground f, or writes them for other display programs and the web.\n"
    "With FILE -, reads standard input.\n"
    "\n"
    "      --format=terminal  on the terminal, in the locale's character set, in\n"
    "                         colour as --color says (the default)\n"
    "      --format=text      plain text in the locale's character set, no colours\n"
    "      --format=ansi      an ANSI art file: code page 437, ANSI colour\n"
    "                         sequences, CR LF line ends\n"
    "      --format=html      a self-contained HTML page\n"
    "      --fragment         with --format=html: only the <pre> element of each\n"
    "                         file\n"
    "      --color=auto       colours when standard output is a terminal that has\n"
    "                         them and NO_COLOR is not set (the default)\n"
    "      --color=always     colours in any case (also --color alone)\n"
    "      --color=never      plain text, colour codes left out\n"
    "  -h, --help             this text\n"
    "  -V, --version          the version, the copyright and the licence\n"
    "\n"
    "The format may also be the next argument (--format html); --colour is\n"
    "--color. A character that the locale's character set lacks shows as an\n"
    "ASCII stand-in: box lines as - | + =, blocks as #, accented letters as\n"
    "their base letter.\n"
    "Exit status: 0 when every file was shown, 1 when one could not be shown,\n"
    "2 for a wrong command line.\n"
    "\n"
    "See hedview(1) and kvl71(1).\n";

constexpr std::string_view kTryHelp = "Try 'hedview --help' for more information.\n";

enum class Format { kTerminal, kText, kAnsi, kHtml };

// The --format values, in the order in which the messages name them.
struct FormatName {
  std::string_view name;
  Format format;
};
constexpr FormatName kFormats[] = {
    {"terminal", Format::kTerminal},
    {"text", Format::kText},
    {"ansi", Format::kAnsi},
    {"html", Format::kHtml},
};

// The --color values; --color without one is "always".
struct ColourName {
  std::string_view name;
  hedview::ColourMode mode;
};
constexpr ColourName kColourModes[] = {
    {"auto", hedview::ColourMode::kAuto},
    {"always", hedview::ColourMode::kAlways},
    {"never", hedview::ColourMode::kNever},
};

// What getopt_long gives for each long option that has no short one.
enum OptionValue { kFormatOption = 256, kFragmentOption, kColourOption };

constexpr option kOptions[] = {
    {"format", required_argument, nullptr, kFormatOption},
    {"fragment", no_argument, nullptr, kFragmentOption},
    {"color", optional_argument, nullptr, kColourOption},
    {"colour", optional_argument, nullptr, kColourOption},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

struct CommandLine {
  Format format = Format::kTerminal;
  hedview::ColourMode colour_mode = hedview::ColourMode::kAuto;
  bool fragment = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> files;
};

// The file name that stands for standard input, and how messages name it.
constexpr std::string_view kStandardInput = "-";
constexpr std::string_view kStandardInputName = "standard input";

void Put(std::FILE* stream, std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

void Complain(const std::string& what) { std::fprintf(stderr, "hedview: %s\n", what.c_str()); }

// The name of the file `path` in messages and pages, not yet shown.
std::string_view NameOf(std::string_view path) {
  return path == kStandardInput ? kStandardInputName : path;
}

// Writes out what standard output still holds; false, with the reason on
// standard error, when it did not take everything (a full disk, no output).
bool FlushStandardOutput() {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
  Complain(std::string("standard output: ") + std::strerror(errno));
  return false;
}

// The next option of getopt_long. Its complaint about a wrong option goes
// to standard error with its characters that are not printable escaped: the
// option may be a file name that a pattern such as *.HED made. The C library
// writes the complaint to the stream that the variable stderr names, which
// a program may set.
int NextOption(int argc, char** argv) {
  host::ErrorCapture capture;
  const int option =
      capture.Around([&] { return getopt_long(argc, argv, "hV", kOptions, nullptr); });
  const std::string said = capture.Text();
  std::string_view complaint = said;
  const bool line_end = !complaint.empty() && complaint.back() == '\n';
  if (line_end) complaint.remove_suffix(1);
  Put(stderr, hedview::EscapedText(complaint) + (line_end ? "\n" : ""));
  return option;
}

// The names of `table`, as "a, b, c".
template <typename Table>
std::string KnownNames(const Table& table) {
  std::string names;
  for (const auto& entry : table) names += (names.empty() ? "" : ", ") + std::string(entry.name);
  return names;
}

// The entry of `table` named `value`, or nothing after a complaint about
// the unknown `what`.
template <typename Entry, std::size_t kSize>
const Entry* Lookup(const Entry (&table)[kSize], std::string_view value, const char* what) {
  for (const Entry& entry : table) {
    if (entry.name == value) return &entry;
  }
  Complain(std::string("unknown ") + what + " '" + hedview::EscapedText(value) +
           "' (known: " + KnownNames(table) + ")");
  return nullptr;
}

// The command line in `argv`, or nothing after a complaint about it.
std::optional<CommandLine> ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  // getopt_long names the program by argv[0], as the other messages do.
  if (argc > 0) argv[0] = const_cast<char*>(kProgram);
  for (int option; (option = NextOption(argc, argv)) != -1;) {
    switch (option) {
      case 'h': line.help = true; return line;
      case 'V': line.version = true; return line;
      case kFormatOption: {
        const FormatName* name = Lookup(kFormats, optarg, "format");
        if (name == nullptr) return std::nullopt;
        line.format = name->format;
        break;
      }
      case kFragmentOption: line.fragment = true; break;
      case kColourOption: {
        const ColourName* name = Lookup(kColourModes, optarg ? optarg : "always", "colour mode");
        if (name == nullptr) return std::nullopt;
        line.colour_mode = name->mode;
        break;
      }
      default:  // getopt_long has said what is wrong
        return std::nullopt;
    }
  }
  for (int k = optind; k < argc; ++k) line.files.emplace_back(argv[k]);
  if (line.fragment && line.format != Format::kHtml) {
    Complain("--fragment goes with --format=html");
    return std::nullopt;
  }
  if (line.files.empty()) {
    Complain("no header file given");
    return std::nullopt;
  }
  return line;
}

// Says on standard error why the file `path` cannot be shown.
void ComplainAbout(std::string_view path, const std::string& why) {
  Complain(hedview::ShownName(NameOf(path)) + ": " + why);
}

// Reads at most `limit` bytes of `path` (standard input for "-") into
// `bytes`; false and a message on standard error when it cannot be read.
bool ReadStart(const std::string& path, std::size_t limit, std::string& bytes) {
  const bool standard_input = path == kStandardInput;
  std::FILE* file = standard_input ? stdin : std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    ComplainAbout(path, std::strerror(errno));
    return false;
  }
  bytes.assign(limit, '\0');
  const std::size_t got = std::fread(bytes.data(), 1, limit, file);
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  if (!standard_input) std::fclose(file);
  if (failed) {
    ComplainAbout(path, std::strerror(error));
    return false;
  }
  bytes.resize(got);
  return true;
}

using Renderer = std::function<std::string(const hedview::HeaderLines&)>;

// Shows one header file through `render`, `heading` before it; false when
// it could not be shown.
bool ShowHeader(const std::string& path, const Renderer& render, const std::string& heading) {
  std::string bytes;
  // One byte more than a header holds tells a longer file from a header.
  if (!ReadStart(path, hedview::kHeaderFileSize + 1, bytes)) return false;
  const auto lines = hedview::SplitHeader(bytes);
  if (!lines) {
    ComplainAbout(path,
                  "not a header file (a header is 750 bytes: seven lines of 86, 110, "
                  "102, 114, 102, 138 and 86 characters, CR LF between them)");
    return false;
  }
  Put(stdout, heading + render(*lines));
  return true;
}

// The file names as the title of a page.
std::string PageTitle(const std::vector<std::string>& files) {
  std::string title;
  for (const std::string& file : files) {
    title += (title.empty() ? "" : " ") + hedview::ShownNameUtf8(NameOf(file));
  }
  return title;
}

// Writes every file of `line` in its format; false when one could not be
// shown.
bool ShowAll(const CommandLine& line) {
  hedview::CharacterTable characters;
  std::optional<hedview::TerminalColours> colours;
  Renderer render;
  switch (line.format) {
    case Format::kTerminal:
      colours = hedview::TerminalColoursFor(line.colour_mode);
      [[fallthrough]];
    case Format::kText:
      // The terminal and text forms keep to the locale's character set.
      characters = hedview::Cp437Characters(nl_langinfo(CODESET));
      render = [&](const hedview::HeaderLines& lines) {
        return hedview::RenderTerminal(lines, characters, colours ? &*colours : nullptr);
      };
      break;
    case Format::kAnsi: render = hedview::RenderAnsi; break;
    case Format::kHtml: render = hedview::RenderHtml; break;
  }
  const bool page = line.format == Format::kHtml && !line.fragment;
  // A page of more than one header names each file above it.
  const bool headings = page && line.files.size() > 1;
  if (page) Put(stdout, hedview::HtmlPageStart(PageTitle(line.files)));
  bool all_shown = true;
  for (const std::string& path : line.files) {
    const std::string heading =
        headings ? hedview::HtmlFileName(hedview::ShownNameUtf8(NameOf(path))) : "";
    if (!ShowHeader(path, render, heading)) all_shown = false;
  }
  if (page) Put(stdout, hedview::kHtmlPageEnd);
  return all_shown;
}

}  // namespace

int main(int argc, char** argv) {
  // The messages and the terminal and text forms follow the locale's
  // character set.
  std::setlocale(LC_CTYPE, "");
  const std::optional<CommandLine> line = ParseCommandLine(argc, argv);
  if (!line) {
    Put(stderr, kTryHelp);
    return 2;
  }
  if (line->help || line->version) {
    Put(stdout, line->help ? std::string(kHelp) : VersionText("hedview (kvl71)"));
    return FlushStandardOutput() ? 0 : 1;
  }
  bool all_shown = true;
  try {
    all_shown = ShowAll(*line);
  } catch (const std::exception& failure) {
    Complain(failure.what());
    return 1;
  }
  if (!FlushStandardOutput()) return 1;
  return all_shown ? 0 : 1;
}
