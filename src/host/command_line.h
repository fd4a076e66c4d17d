// The command line as getopt_long reads it: options by a table, each long
// one also by an unambiguous beginning of its name, in any order among the
// other arguments, "--" ending the options. Reading stops at the first
// wrong option, with getopt_long's own message on it.
#ifndef KVL71_HOST_COMMAND_LINE_H_
#define KVL71_HOST_COMMAND_LINE_H_

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace host {

/// An option the command line may hold.
struct KnownOption {
  const char* name;  // the long form, without "--"
  bool takes_value;
  char letter;  // the one-letter form; 0 when there is none
};

/// An option found: its index in the table of known options, and its value.
struct FoundOption {
  std::size_t index;
  std::string value;
};

/// What a command line holds.
struct ParsedCommandLine {
  std::vector<FoundOption> options;  // in order, up to the first wrong option
  std::vector<std::string> strays;   // the arguments that are no options, "--" first when
                                     // it ended the options; none after a wrong option
  bool wrong = false;                // a wrong option stopped the reading
  std::string error;                 // getopt_long's message on it (when it could be taken)
};

/// Standard error taken into memory around calls, so that getopt_long's
/// message on a wrong option is taken rather than written; where no memory
/// stream can be made, the calls write to standard error itself.
class ErrorCapture {
 public:
  ErrorCapture();
  ~ErrorCapture();
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  /// Runs `call` with standard error going into memory.
  template <typename Call>
  int Around(Call&& call) {
    if (stream_ == nullptr) return call();
    std::FILE* const saved = stderr;
    stderr = stream_;  // the C library lets stderr be set like any variable
    const int result = call();
    stderr = saved;
    return result;
  }

  /// What the calls wrote; none where it could not be taken.
  std::string Text();

 private:
  char* text_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* stream_;
};

/// Reads the arguments after argv[0] against `table`; messages name the
/// program `program`.
ParsedCommandLine ParseCommandLine(int argc, char** argv, std::span<const KnownOption> table,
                                   const char* program);

}  // namespace host

#endif  // KVL71_HOST_COMMAND_LINE_H_
