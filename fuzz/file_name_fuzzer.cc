// NormalizeFileName on arbitrary names: it never crashes, it refuses a name
// only with 52, 64 or 68, and every name it accepts obeys the rules: a drive
// and a colon, then a rooted folder path in upper case of at most 129
// characters in all, no forbidden character, no "." or ".." component, at
// most one dot in a component and at most eight characters before it, no
// wildcard in the last component; and normalizing it again changes nothing.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "prims/errors.h"
#include "prims/file_name.h"
#include "prims/text.h"
#include "prims/text_space.h"
#include "prims/textfile.h"
#include "support/in_process.h"

namespace {

constexpr std::string_view kForbidden = "\"+,:;<=>[]|";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The components of the working folder ("tmp", "KF123"). They are the
// host's own names, put in as they stand, so the rules are checked on the
// components that follow them.
std::vector<std::string> g_working_folder;

// Why `full` breaks the rules, or "" when it keeps them.
std::string RuleBroken(std::string_view full) {
  if (full.size() > 129) return "longer than 129 characters";
  if (full.size() < 3 || full[1] != ':' || !IsSeparator(full[2])) return "no drive and root";
  std::string_view path = full.substr(2);
  for (const std::string& host_component : g_working_folder) {
    const std::string_view rest = path.substr(1);
    if (rest.substr(0, host_component.size()) != host_component ||
        (rest.size() > host_component.size() && !IsSeparator(rest[host_component.size()]))) {
      break;
    }
    path.remove_prefix(1 + host_component.size());
    if (path.empty()) return "";
  }
  for (unsigned char c : path) {
    if (c < 0x20 || c >= 0x7F) return "a character outside 0x20 .. 0x7E";
    if (c >= 'a' && c <= 'z') return "a lower-case letter";
    if (kForbidden.find(static_cast<char>(c)) != std::string_view::npos) {
      return "a forbidden character";
    }
  }
  // Components between separators; the one after the last separator is the
  // file's own name.
  std::size_t start = 1;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::string_view component = path.substr(start, end - start);
    const bool last = end == path.size();
    if (component == "." || component == "..") return "a dot component";
    const std::size_t dot = component.find('.');
    if (dot != std::string_view::npos && component.find('.', dot + 1) != std::string_view::npos) {
      return "two dots in a component";
    }
    const std::size_t base = dot == std::string_view::npos ? component.size() : dot;
    if (base > 8) return "more than eight characters before the dot";
    if (last && component.find_first_of("*?") != std::string_view::npos) {
      return "a wildcard in the last component";
    }
    start = end + 1;
  }
  return "";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnterScratchFolder();
  for (const auto& component : std::filesystem::current_path().relative_path()) {
    g_working_folder.push_back(component.string());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string full;
  const int status =
      testsupport::EndStatusOf([&] { full = std::string(NormalizeFileName(input).view()); });
  if (status >= 0) {
    if (status != static_cast<int>(ErrorCode::BadFileNameOrNumber) &&
        status != static_cast<int>(ErrorCode::BadFileName) &&
        status != static_cast<int>(ErrorCode::DeviceUnavailable)) {
      fuzzsupport::Fail("refused with " + std::to_string(status), input);
    }
    if (status == static_cast<int>(ErrorCode::BadFileNameOrNumber) && !input.empty()) {
      fuzzsupport::Fail("a name that is not empty refused with 52", input);
    }
  } else {
    const std::string broken = RuleBroken(full);
    if (!broken.empty()) fuzzsupport::Fail("accepted \"" + full + "\": " + broken, input);
    std::string again;
    const int again_status =
        testsupport::EndStatusOf([&] { again = std::string(NormalizeFileName(full).view()); });
    // The working folder, given as it stands by the host, is upper-cased now.
    std::string upper = full;
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (again_status >= 0 || again != upper) {
      fuzzsupport::Fail("\"" + full + "\" normalizes to \"" + again + "\"", input);
    }
  }
  if (TextSpaceInUse() != 0) fuzzsupport::Fail("text space still held", input);
  return 0;
}
