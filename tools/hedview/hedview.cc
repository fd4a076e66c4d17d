// hedview: shows kvl71 header files on the terminal as the display program
// shows them, code page 437 decoded and colour codes turned into colours.
//
// Usage: hedview [--color=auto|always|never] FILE...
// Exit status: 0 when every file was shown, 1 when a file could not be read
// or is not a header or standard output did not take what was shown (also
// for --help and --version), 2 for a wrong command line.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "hedview/header_layout.h"
#include "hedview/render.h"
#include "version.h"

namespace {

constexpr std::string_view kUsage = "usage: hedview [--color=auto|always|never] FILE...\n";

constexpr std::string_view kHelp =
    "usage: hedview [--color=auto|always|never] FILE...\n"
    "Shows kvl71 header files (DIRn.HED) on the terminal as the display program\n"
    "shows them: code page 437 decoded to UTF-8, each colour code @Xbf taken as\n"
    "the PC text attribute of background b and foreground f.\n"
    "\n"
    "  --color=auto    colours when standard output is a terminal (the default)\n"
    "  --color=always  colours in any case\n"
    "  --color=never   plain text, colour codes left out\n"
    "  --help          this text\n"
    "  --version       the version, the copyright and the licence\n"
    "\n"
    "See hedview(1) and kvl71(1).\n";

enum class ColourMode { kAuto, kAlways, kNever };

void Put(std::FILE* stream, std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

void Complain(const std::string& what) { std::fprintf(stderr, "hedview: %s\n", what.c_str()); }

// Writes out what standard output still holds; false, with the reason on
// standard error, when it did not take everything (a full disk, no output).
bool FlushStandardOutput() {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
  Complain(std::string("standard output: ") + std::strerror(errno));
  return false;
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

// Shows one header file; false when it could not be shown.
bool ShowHeader(const std::string& path, bool colours) {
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
  Put(stdout, hedview::RenderHeader(*lines, colours));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ColourMode mode = ColourMode::kAuto;
  std::vector<std::string> files;
  bool options_done = false;
  for (int k = 1; k < argc; ++k) {
    const std::string_view arg = argv[k];
    if (options_done || arg.empty() || arg[0] != '-' || arg == "-") {
      files.emplace_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "--help" || arg == "--version") {
      Put(stdout, arg == "--help" ? std::string(kHelp) : VersionText("hedview (kvl71)"));
      return FlushStandardOutput() ? 0 : 1;
    } else if (arg == "--color=auto") {
      mode = ColourMode::kAuto;
    } else if (arg == "--color=always" || arg == "--color") {
      mode = ColourMode::kAlways;
    } else if (arg == "--color=never") {
      mode = ColourMode::kNever;
    } else {
      Put(stderr, "hedview: unknown option '" + std::string(arg) + "'; ");
      Put(stderr, kUsage);
      return 2;
    }
  }
  if (files.empty()) {
    Put(stderr, "hedview: no header file given; ");
    Put(stderr, kUsage);
    return 2;
  }
  const bool colours =
      mode == ColourMode::kAlways || (mode == ColourMode::kAuto && isatty(STDOUT_FILENO) == 1);
  bool all_shown = true;
  try {
    for (const std::string& path : files) {
      if (!ShowHeader(path, colours)) all_shown = false;
    }
  } catch (const std::exception& failure) {
    Complain(failure.what());
    return 1;
  }
  if (!FlushStandardOutput()) return 1;
  return all_shown ? 0 : 1;
}
