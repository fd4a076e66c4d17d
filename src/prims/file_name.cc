// Full file names, and the host paths they open.
//
// Full names: "C:" (the one drive, the host's root folder), then components
// separated by "\" (a "/" in a given name separates too). A relative name is
// put after the working folder, taken as it is. Given characters are
// upper-cased; control characters, bytes from 0x7F up and " + , : ; < = > [ ]
// | are refused; "." is dropped, ".." drops the component before it; a name
// part grows a dot before its ninth character; a second dot, a component
// starting ".." followed by more, ".." at the root, wildcards in the last
// component and a full name over 129 characters are refused with 64. The
// rule that refused a name, and the components that grew a dot, are noted
// for kvl71 --check to tell.
// On the host each component is looked up in its folder: the entry of exactly
// that name, else one equal ignoring letter case; a file created new takes
// the full name's own (upper-case) component.
#include "prims/file_name.h"

#include <algorithm>
#include <array>
#include <string>

#include "host/files.h"
#include "prims/run.h"

namespace {

using host::FileOutcome;

constexpr std::size_t kMaxFullNameLength = 129;
// The longest current folder the name rules were made for, a DOS one. A
// longer working folder counts as this long towards kMaxFullNameLength, so
// that from a deep Linux folder a name has the room the deepest DOS folder
// leaves it, and KVL.CFG opens from a folder of any depth.
constexpr std::size_t kLongestCountedFolder = 64;
constexpr char kHostDrive = 'C';

constexpr std::string_view kDeviceNames[] = {"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                             "LPT1", "LPT2", "LPT3", "PIPE"};
// The characters refused in a name (see the top), by byte.
constexpr std::array<bool, 256> kForbidden = [] {
  std::array<bool, 256> forbidden{};
  for (std::size_t byte = 0; byte < forbidden.size(); ++byte) {
    forbidden[byte] = byte < 0x20 || byte >= 0x7F;
  }
  for (const char c : std::string_view("\"+,:;<=>[]|")) {
    forbidden[static_cast<unsigned char>(c)] = true;
  }
  return forbidden;
}();

char UpperAscii(char c) noexcept {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsSeparator(char c) noexcept { return c == '\\' || c == '/'; }

bool IsForbidden(char c) noexcept { return kForbidden[static_cast<unsigned char>(c)]; }

// KYBD: and its kind, in any case.
bool NamesDevice(std::string_view name) noexcept {
  if (name.size() < 5 || name[4] != ':') return false;
  std::string head(name.substr(0, 4));
  std::transform(head.begin(), head.end(), head.begin(), UpperAscii);
  return std::find(std::begin(kDeviceNames), std::end(kDeviceNames), head) !=
         std::end(kDeviceNames);
}

// Builds a full name character by character under the component rules,
// noting what it meets in `*notes`.
class FullNameBuilder {
 public:
  FullNameBuilder(std::string* out, FullNameNotes* notes) : out_(*out), notes_(*notes) {}

  // Starts the name at the root, or at the working folder put in as it is.
  // A working folder with a backslash in one of its names cannot be told
  // apart from other folders in a full name, so it cannot be obtained.
  void Start(bool at_root) {
    out_.assign(1, kHostDrive);
    out_ += ':';
    if (!at_root) {
      std::string folder;
      if (host::WorkingFolder(&folder) != FileOutcome::kDone ||
          folder.find('\\') != std::string::npos) {
        RaiseFatalError(ErrorCode::DeviceUnavailable);
      }
      if (!folder.starts_with('/')) out_ += '\\';
      const std::size_t folder_start = out_.size();
      out_ += folder;
      std::replace(out_.begin() + static_cast<std::ptrdiff_t>(folder_start), out_.end(), '/', '\\');
      if (out_.back() != '\\') out_ += '\\';
      folder_end_ = out_.size();
      CheckLength();
    }
    StartComponent();
  }

  void Add(char c) {
    if (IsSeparator(c)) {
      EndComponent(true);
      return;
    }
    const std::string_view component = Component();
    if (IsForbidden(c)) RefuseName(NameRule::kCharacter, component, c);
    c = UpperAscii(c);
    if (component == "..") RefuseName(NameRule::kTwoDotsFirst, component, c);
    if (c == '.') {
      if (component != ".") {
        if (has_dot_) {
          if (grown_) notes_.grown.emplace_back(component);
          RefuseName(NameRule::kSecondDot, component, c);
        }
        has_dot_ = true;
      }
    } else if (!has_dot_) {
      if (name_part_ == 8) {
        Put('.');
        has_dot_ = true;
        grown_ = true;
      } else {
        ++name_part_;
      }
    }
    Put(c);
  }

  void Finish() {
    EndComponent(false);
    const std::string_view last = std::string_view(out_).substr(out_.rfind('\\') + 1);
    if (const std::size_t at = last.find_first_of("*?"); at != std::string_view::npos) {
      RefuseName(NameRule::kWildcard, last, last[at]);
    }
  }

 private:
  // Ends the run with 64 for a broken `rule`, noted with where it broke.
  [[noreturn]] void RefuseName(NameRule rule, std::string_view component,
                               char character = 0) const {
    notes_.refusal = rule;
    notes_.component = component;
    notes_.character = character;
    RaiseFatalError(ErrorCode::BadFileName);
  }

  std::string_view Component() const { return std::string_view(out_).substr(component_start_); }

  void StartComponent() {
    component_start_ = out_.size();
    has_dot_ = false;
    grown_ = false;
    name_part_ = 0;
  }

  // "." goes with its separator, ".." with the component before it; the
  // separator in front of either stays and serves the next component.
  void EndComponent(bool separator_follows) {
    const std::string_view component = Component();
    if (grown_) notes_.grown.emplace_back(component);
    if (component == ".") {
      out_.resize(component_start_);
    } else if (component == "..") {
      const std::size_t before = out_.rfind('\\', component_start_ - 2);
      if (before == std::string::npos) RefuseName(NameRule::kDotDotAtRoot, component);
      out_.resize(before + 1);
      folder_end_ = std::min(folder_end_, out_.size());
    } else if (separator_follows) {
      Put('\\');
    }
    if (separator_follows) StartComponent();
  }

  void Put(char c) {
    out_ += c;
    CheckLength();
  }

  void CheckLength() const {
    if (out_.size() - FolderExcess() > kMaxFullNameLength) {
      RefuseName(NameRule::kTooLong, Component());
    }
  }

  // The characters of the working folder (between "C:\" and the backslash
  // after it) beyond kLongestCountedFolder.
  std::size_t FolderExcess() const {
    const std::size_t counted_end = 3 + kLongestCountedFolder + 1;
    return folder_end_ > counted_end ? folder_end_ - counted_end : 0;
  }

  std::string& out_;
  FullNameNotes& notes_;
  std::size_t folder_end_ = 0;  // where the working folder put in ends
  std::size_t component_start_ = 0;
  bool has_dot_ = false;
  bool grown_ = false;  // a dot was put in before the ninth character
  int name_part_ = 0;   // characters before the component's dot
};

}  // namespace

void FormFullName(std::string_view name, std::string* full_name, FullNameNotes* notes) {
  FullNameNotes unkept;
  if (notes == nullptr) notes = &unkept;
  *notes = FullNameNotes{};
  if (name.empty()) RaiseFatalError(ErrorCode::BadFileNameOrNumber);
  if (NamesDevice(name)) RaiseFatalError(ErrorCode::DeviceUnavailable);
  if (name.size() >= 2 && name[1] == ':') {
    if (UpperAscii(name[0]) != kHostDrive) {
      RaiseFatalError(ErrorCode::DeviceUnavailable);
    }
    name.remove_prefix(2);
  }
  FullNameBuilder builder(full_name, notes);
  builder.Start(!name.empty() && IsSeparator(name[0]));
  for (char c : name) builder.Add(c);
  builder.Finish();
}

// The host path of a full name, each component looked up in its folder when
// `look_up` is set (see the header).
FileOutcome FormHostPath(std::string_view full_name, bool look_up, std::string* path,
                         host::FileSystem& files) {
  path->assign(1, '/');  // not assign("/"): GCC 12 warns falsely once inlined
  std::string_view rest = full_name.substr(3);  // after "C:\"
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\\'), rest.size());
    const std::string_view component = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (component.empty()) continue;
    std::string found(component);
    if (look_up) {
      const FileOutcome outcome = files.LookUpEntry(*path, component, &found);
      const bool last = rest.find_first_not_of('\\') == std::string_view::npos;
      if (outcome == FileOutcome::kNotFound && !last) return FileOutcome::kNoFolder;
      if (outcome != FileOutcome::kDone && outcome != FileOutcome::kNotFound) return outcome;
    }
    if (path->back() != '/') *path += '/';
    *path += found;
  }
  return FileOutcome::kDone;
}

Text NormalizeFileName(std::string_view name, CallSite site) {
  const ProgramStep step(site);
  std::string full_name;
  FormFullName(name, &full_name);
  return Text(full_name);
}
