// The command line through getopt_long. Its message on a wrong option is
// taken as getopt_long writes it: standard error is, for the call, a stream
// into memory (the C library lets stderr be set like any variable).
#include "host/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

// The value getopt_long gives for an option without a letter: past every
// character.
constexpr int kFirstLongOnly = 256;

}  // namespace

ErrorCapture::ErrorCapture() : stream_(::open_memstream(&text_, &size_)) {}

ErrorCapture::~ErrorCapture() {
  if (stream_ != nullptr) std::fclose(stream_);
  std::free(text_);
}

std::string ErrorCapture::Text() {
  if (stream_ == nullptr) return {};
  std::fflush(stream_);
  return std::string(text_, size_);
}

ParsedCommandLine ParseCommandLine(int argc, char** argv, std::span<const KnownOption> table,
                                   const char* program) {
  std::vector<option> options;
  std::string letters;
  for (std::size_t k = 0; k < table.size(); ++k) {
    const KnownOption& known = table[k];
    const int value = known.letter != 0 ? known.letter : kFirstLongOnly + static_cast<int>(k);
    options.push_back(
        {known.name, known.takes_value ? required_argument : no_argument, nullptr, value});
    if (known.letter != 0) {
      letters += known.letter;
      if (known.takes_value) letters += ':';
    }
  }
  options.push_back({nullptr, 0, nullptr, 0});

  // getopt_long names the program by the first argument, and puts the
  // arguments in order in place.
  std::vector<char*> args(argv, argv + argc);
  std::string name = program;
  args[0] = name.data();
  ParsedCommandLine parsed;
  ErrorCapture capture;
  opterr = 1;
  optind = 0;  // 0, not 1: getopt_long then also forgets a group of letters left half read
  for (;;) {
    const int before = std::max(optind, 1);
    const int found = capture.Around(
        [&] { return ::getopt_long(argc, args.data(), letters.c_str(), options.data(), nullptr); });
    if (found == -1) {
      if (optind == before + 1 && std::strcmp(args[before], "--") == 0) {
        parsed.strays.emplace_back("--");
      }
      break;
    }
    std::size_t index = table.size();
    for (std::size_t k = 0; k < table.size(); ++k) {
      if (options[k].val == found) index = k;
    }
    if (index == table.size()) {
      parsed.wrong = true;
      parsed.error = capture.Text();
      return parsed;
    }
    parsed.options.push_back({index, table[index].takes_value ? optarg : ""});
  }
  for (int k = optind; k < argc; ++k) parsed.strays.emplace_back(args[k]);
  return parsed;
}

}  // namespace host
