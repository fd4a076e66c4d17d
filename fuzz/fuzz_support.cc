/*
 * Sets up folders and input files for a fuzz target and judges the texts it gets back.
 * EnterScratchFolder has to come first: it sets the path under which EnterFreshRunFolder makes the
 * run folders, and WriteCollectionOf calls the latter before it writes. The two paths and the run
 * counter last for the whole process, as does the working folder, against which relative file
 * names resolve. Failed setup throws, while Fail reports and aborts.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fuzzsupport {
namespace {

std::string g_scratch;
std::string g_run_folder;
int g_runs = 0;

void RemoveScratch() {
  std::error_code ignored;
  if (!g_scratch.empty()) std::filesystem::remove_all(g_scratch, ignored);
}

}  // namespace

void EnterScratchFolder() {
  // An upper-case name of at most eight characters, so that full file names
  // made from the working folder keep the name rules throughout.
  g_scratch = "/tmp/KF" + std::to_string(::getpid() % 1000000);
  std::error_code ignored;
  // Process numbers come round again, so a folder left under the same name goes first; mkdir fails
  // on an existing one.
  std::filesystem::remove_all(g_scratch, ignored);
  if (::mkdir(g_scratch.c_str(), 0700) != 0) throw std::runtime_error("mkdir failed");
  std::atexit(RemoveScratch);
  if (::chdir(g_scratch.c_str()) != 0) throw std::runtime_error("chdir failed");
  const int null = ::open("/dev/null", O_WRONLY);
  if (null >= 0) ::dup2(null, STDOUT_FILENO);
}

void EnterFreshRunFolder() {
  std::error_code ignored;
  if (::chdir(g_scratch.c_str()) != 0) throw std::runtime_error("chdir failed");
  if (!g_run_folder.empty()) std::filesystem::remove_all(g_run_folder, ignored);
  // The number wraps after 999: run 1000 gets R0 and run 1001 gets R1 again, which keeps the name
  // within four characters.
  g_run_folder = g_scratch + "/R" + std::to_string(++g_runs % 1000);
  std::filesystem::remove_all(g_run_folder, ignored);
  std::filesystem::create_directory(g_run_folder);
  if (::chdir(g_run_folder.c_str()) != 0) throw std::runtime_error("chdir failed");
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::string_view> WriteCollectionOf(std::string_view input) {
  // The length is given because the first byte is 0x00, at which a plain C string would end.
  constexpr std::string_view kSeparator("\x00\xFF\x00\xFF", 4);
  constexpr std::size_t kMaxListings = 8;
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = input.find(kSeparator);
    if (at == std::string_view::npos || parts.size() == kMaxListings) {
      parts.push_back(input);
      break;
    }
    parts.push_back(input.substr(0, at));
    input.remove_prefix(at + kSeparator.size());
  }
  EnterFreshRunFolder();
  WriteWholeFile("KVL.CFG", parts[0]);
  for (std::size_t k = 1; k < parts.size(); ++k) {
    WriteWholeFile("DIR" + std::to_string(k), parts[k]);
  }
  // These are views into the caller's bytes, valid only as long as those are.
  return parts;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

std::set<std::string> FilesHere() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

void Fail(const std::string& what, std::string_view input) {
  std::fprintf(stderr, "\n*** %s\n*** input of %zu bytes:", what.c_str(), input.size());
  for (std::size_t i = 0; i < input.size() && i < 256; ++i) {
    // Without the cast a negative char would be sign-extended, and FF would print as FFFFFFFF.
    std::fprintf(stderr, " %02X", static_cast<unsigned char>(input[i]));
  }
  std::fprintf(stderr, "\n");
  std::abort();
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits with a comma before every group of three from the right, without a
// leading zero (except the single digit 0).
bool IsGroupedInteger(std::string_view text) {
  if (text.empty()) return false;
  if (text == "0") return true;
  if (text[0] == '0') return false;
  // A group and its comma take four characters, so the remainder is the length of the leading
  // group: "12,345" has 6 % 4 = 2 digits first and its comma at index 2. A remainder of 0 would
  // mean four digits without a comma, or a comma in front.
  const std::size_t first_group = text.size() % 4;
  if (first_group == 0) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool comma_place = i >= first_group && (i - first_group) % 4 == 0;
    if (comma_place ? text[i] != ',' : !IsDigit(text[i])) return false;
  }
  return true;
}

}  // namespace

bool IsPictureText(std::string_view text, std::size_t positions) {
  if (text.size() == positions) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && text[i] == '-') ++i;
    return IsGroupedInteger(text.substr(i));
  }
  if (text.empty() || text[0] != '%') return false;
  // With 6 positions this is 11 characters: five of mantissa from index 2, then D, a sign and two
  // exponent places from index 7. The comma form "%-1,234,567" is just as long, so a mismatch
  // falls through to the test below instead of returning false.
  if (text.size() == positions + 5 && text.size() > 2 && (text[1] == ' ' || text[1] == '-')) {
    // % sign mantissa D sign exponent: the exponent form.
    const std::string_view mantissa = text.substr(2, positions - 1);
    const std::string_view rest = text.substr(positions + 1);
    bool digits = mantissa[0] != '0';
    for (char c : mantissa) digits = digits && IsDigit(c);
    if (digits && rest[0] == 'D' && (rest[1] == '+' || rest[1] == '-') &&
        (IsDigit(rest[2]) || rest[2] == '%') && IsDigit(rest[3])) {
      return true;
    }
  }
  std::string_view number = text.substr(1);
  if (!number.empty() && number[0] == '-') number.remove_prefix(1);
  // The width counts a minus but not the "%": 6 positions allow 7 to 10.
  const std::size_t width = text.size() - 1;
  return width > positions && width <= positions + 4 && IsGroupedInteger(number);
}

}  // namespace fuzzsupport
