// Text files on numbered channels, and the full names they are opened under.
//
// Full names: "C:" (the one drive, the host's root folder), then components
// separated by "\" (a "/" in a given name separates too). A relative name is
// put after the working folder, taken as it is. Given characters are
// upper-cased; control characters, bytes from 0x7F up and " + , : ; < = > [ ]
// | are refused; "." is dropped, ".." drops the component before it; a name
// part grows a dot before its ninth character; a second dot, a component
// starting ".." followed by more, ".." at the root, wildcards in the last
// component and a full name over 129 characters are refused with 64.
// On the host each component is looked up in its folder: the entry of exactly
// that name, else one equal ignoring letter case; a file created new takes
// the full name's own (upper-case) component.
//
// Refusals of the host become the run's errors by one table (kRefusalErrors),
// by the step that was refused.
#include "prims/textfile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/files.h"
#include "prims/run.h"
#include "prims/text_space.h"

namespace {

using host::FileOutcome;

constexpr std::size_t kBlockSize = 512;
static_assert(kBlockSize == kChannelBufferBytes);
using textfile_internal::kMarkWords;
static_assert(kMarkWords == kBlockSize / 64);
constexpr ChannelNumber kLastChannel = 255;
constexpr std::size_t kMaxFullNameLength = 129;
// The longest current folder the name rules were made for, a DOS one. A
// longer working folder counts as this long towards kMaxFullNameLength, so
// that from a deep Linux folder a name has the room the deepest DOS folder
// leaves it, and KVL.CFG opens from a folder of any depth.
constexpr std::size_t kLongestCountedFolder = 64;
constexpr char kHostDrive = 'C';
constexpr char kCR = 0x0D;
constexpr char kLF = 0x0A;
constexpr char kEndMark = 0x1A;

enum class Direction { kInput, kOutput };

struct TextChannel {
  ChannelNumber number = 0;
  Direction direction = Direction::kInput;
  host::FileHandle handle = -1;
  std::string full_name;  // held outside the text space, like the buffer's record
  std::size_t fill = 0;      // input: bytes in the buffer; output: waiting
  std::size_t position = 0;  // input: the next byte to hand out
  bool at_end = false;
  bool truncation_pending = false;
  // input: bit i set when buffer[i] is at most 0x1A (below fill)
  uint64_t line_bytes[kMarkWords] = {};
  // The block buffer is the second half. On input the first half takes the
  // start of a line that goes on in the next block, so that the whole line
  // lies in one piece just in front of that block's bytes. The buffer starts
  // on a cache line: the host copies a block into an aligned buffer
  // measurably faster.
  alignas(64) char storage[2 * kBlockSize] = {};

  char* buffer() noexcept { return storage + kBlockSize; }
  const char* buffer() const noexcept { return storage + kBlockSize; }
};

// Open channels by number; slot 0 is never used.
std::array<std::unique_ptr<TextChannel>, kLastChannel + 1> g_channels;

// ---------------------------------------------------------------------------
// Refusals of the host and the errors they raise.

// The step of file access a refusal came from (columns of kRefusalErrors).
enum Step { kOpenInput, kOpenOutput, kCreate, kRead, kWrite, kClose, kSteps };

constexpr int kOutcomes = static_cast<int>(FileOutcome::kOther) + 1;

using E = ErrorCode;
// clang-format off
// Rows follow FileOutcome (kDone's row is never used); columns follow Step.
// A read, write or close refused for access or any unnamed reason is 75; a
// sharing violation or a read-only medium is 70 at every step; the device's
// own input/output error is 57.
constexpr ErrorCode kRefusalErrors[kOutcomes][kSteps] = {
    // open in           open out              create                read                  write                 close
    {E::DeviceIOError, E::DeviceIOError, E::DeviceIOError, E::DeviceIOError, E::DeviceIOError, E::DeviceIOError},  // kDone
    {E::FileNotFound, E::TooManyFiles, E::PathNotFound, E::PathFileAccessError, E::PathFileAccessError, E::PathFileAccessError},  // kNotFound
    {E::PathNotFound, E::PathNotFound, E::PathNotFound, E::PathFileAccessError, E::PathFileAccessError, E::PathFileAccessError},  // kNoFolder
    {E::PathFileAccessError, E::PathFileAccessError, E::PathFileAccessError, E::PathFileAccessError, E::PathFileAccessError, E::PathFileAccessError},  // kIsFolder
    {E::PathFileAccessError, E::PathFileAccessError, E::PathFileAccessError, E::PathFileAccessError, E::PathFileAccessError, E::PathFileAccessError},  // kAccessDenied
    {E::PermissionDenied, E::PermissionDenied, E::PermissionDenied, E::PermissionDenied, E::PermissionDenied, E::PermissionDenied},  // kSharing
    {E::PermissionDenied, E::PermissionDenied, E::PermissionDenied, E::PermissionDenied, E::PermissionDenied, E::PermissionDenied},  // kWriteProtected
    {E::FileNotFound, E::TooManyFiles, E::TooManyFiles, E::PathFileAccessError, E::PathFileAccessError, E::PathFileAccessError},  // kNoHandle
    {E::FileNotFound, E::TooManyFiles, E::TooManyFiles, E::PathFileAccessError, E::DiskFull, E::DiskFull},  // kNoRoom
    {E::DeviceIOError, E::DeviceIOError, E::DeviceIOError, E::DeviceIOError, E::DeviceIOError, E::DeviceIOError},  // kDeviceFailure
    {E::FileNotFound, E::TooManyFiles, E::TooManyFiles, E::PathFileAccessError, E::PathFileAccessError, E::PathFileAccessError},  // kOther
};
// clang-format on

ErrorCode RefusalError(FileOutcome outcome, Step step) noexcept {
  return kRefusalErrors[static_cast<int>(outcome)][step];
}

// ---------------------------------------------------------------------------
// Full names.

constexpr std::string_view kDeviceNames[] = {
    "KYBD", "SCRN", "CONS", "COM1", "COM2", "LPT1", "LPT2", "LPT3", "PIPE"};
constexpr std::string_view kForbiddenCharacters = "\"+,:;<=>[]|";

char UpperAscii(char c) noexcept {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsSeparator(char c) noexcept { return c == '\\' || c == '/'; }

bool IsForbidden(char c) noexcept {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte >= 0x7F ||
         kForbiddenCharacters.find(c) != std::string_view::npos;
}

// KYBD: and its kind, in any case.
bool NamesDevice(std::string_view name) noexcept {
  if (name.size() < 5 || name[4] != ':') return false;
  std::string head(name.substr(0, 4));
  std::transform(head.begin(), head.end(), head.begin(), UpperAscii);
  return std::find(std::begin(kDeviceNames), std::end(kDeviceNames), head) !=
         std::end(kDeviceNames);
}

// Builds a full name character by character under the component rules.
class FullNameBuilder {
 public:
  explicit FullNameBuilder(std::string* out) : out_(*out) {}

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
      for (char c : folder) out_ += c == '/' ? '\\' : c;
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
    if (IsForbidden(c)) RaiseFatalError(ErrorCode::BadFileName);
    c = UpperAscii(c);
    const std::string_view component = Component();
    if (component == "..") RaiseFatalError(ErrorCode::BadFileName);
    if (c == '.') {
      if (component != ".") {
        if (has_dot_) RaiseFatalError(ErrorCode::BadFileName);
        has_dot_ = true;
      }
    } else if (!has_dot_) {
      if (name_part_ == 8) {
        Put('.');
        has_dot_ = true;
      } else {
        ++name_part_;
      }
    }
    Put(c);
  }

  void Finish() {
    EndComponent(false);
    const std::string_view last =
        std::string_view(out_).substr(out_.rfind('\\') + 1);
    if (last.find_first_of("*?") != std::string_view::npos) {
      RaiseFatalError(ErrorCode::BadFileName);
    }
  }

 private:
  std::string_view Component() const {
    return std::string_view(out_).substr(component_start_);
  }

  void StartComponent() {
    component_start_ = out_.size();
    has_dot_ = false;
    name_part_ = 0;
  }

  // "." goes with its separator, ".." with the component before it; the
  // separator in front of either stays and serves the next component.
  void EndComponent(bool separator_follows) {
    const std::string_view component = Component();
    if (component == ".") {
      out_.resize(component_start_);
    } else if (component == "..") {
      const std::size_t before = out_.rfind('\\', component_start_ - 2);
      if (before == std::string::npos) RaiseFatalError(ErrorCode::BadFileName);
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
      RaiseFatalError(ErrorCode::BadFileName);
    }
  }

  // The characters of the working folder (between "C:\" and the backslash
  // after it) beyond kLongestCountedFolder.
  std::size_t FolderExcess() const {
    const std::size_t counted_end = 3 + kLongestCountedFolder + 1;
    return folder_end_ > counted_end ? folder_end_ - counted_end : 0;
  }

  std::string& out_;
  std::size_t folder_end_ = 0;  // where the working folder put in ends
  std::size_t component_start_ = 0;
  bool has_dot_ = false;
  int name_part_ = 0;  // characters before the component's dot
};

void NormalizeInto(std::string_view name, std::string* full_name) {
  if (name.empty()) RaiseFatalError(ErrorCode::BadFileNameOrNumber);
  if (NamesDevice(name)) RaiseFatalError(ErrorCode::DeviceUnavailable);
  if (name.size() >= 2 && name[1] == ':') {
    if (UpperAscii(name[0]) != kHostDrive) {
      RaiseFatalError(ErrorCode::DeviceUnavailable);
    }
    name.remove_prefix(2);
  }
  FullNameBuilder builder(full_name);
  builder.Start(!name.empty() && IsSeparator(name[0]));
  for (char c : name) builder.Add(c);
  builder.Finish();
}

// The host path of a full name, each component looked up in its folder when
// `look_up` is set, else taken as the full name has it. A last component that
// is not there stays as the full name has it. False when a folder on the way
// is missing or is no folder.
bool HostPathOf(std::string_view full_name, bool look_up, std::string* path) {
  path->assign("/");
  std::string_view rest = full_name.substr(3);  // after "C:\"
  bool looking = look_up;  // false once a lookup was refused: the open tells why
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\\'), rest.size());
    const std::string_view component = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (component.empty()) continue;
    std::string found(component);
    if (looking) {
      const FileOutcome outcome = host::LookUpEntry(*path, component, &found);
      const bool last = rest.find_first_not_of('\\') == std::string_view::npos;
      if (outcome == FileOutcome::kNoFolder) return false;
      if (outcome == FileOutcome::kNotFound && !last) return false;
      if (outcome != FileOutcome::kDone) {
        found.assign(component);
        looking = false;
      }
    }
    if (path->back() != '/') *path += '/';
    *path += found;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Channels.

TextChannel* OpenChannel(ChannelNumber channel) noexcept {
  if (channel < 1 || channel > kLastChannel) return nullptr;
  return g_channels[static_cast<std::size_t>(channel)].get();
}

// Frees the record and its buffer's share of the text space.
void ReleaseChannel(ChannelNumber channel) noexcept {
  g_channels[static_cast<std::size_t>(channel)].reset();
  RefundTextSpace(kBlockSize);
}

// Closes and releases a channel whose file refused a step, then fails.
[[noreturn]] void FailChannel(TextChannel& channel, ErrorCode code) {
  host::CloseFile(channel.handle);
  ReleaseChannel(channel.number);
  RaiseFatalError(code);
}

// An open that fails after its buffer was set up gives the buffer back.
[[noreturn]] void FailOpen(ErrorCode code) {
  RefundTextSpace(kBlockSize);
  RaiseFatalError(code);
}

bool HeldOpen(std::string_view full_name) noexcept {
  return std::any_of(g_channels.begin(), g_channels.end(), [&](const auto& c) {
    return c && c->full_name == full_name;
  });
}

// The full name the last open formed (kvl71 --check reports it).
std::string g_last_full_name;

// Records an opened file on its channel. An open that only looked (see
// host::SetLookOnly) has no file to record and gives its buffer back.
void SetUpChannel(Direction direction, ChannelNumber channel,
                  host::FileHandle handle, std::string full_name) {
  if (host::LookingOnly()) {
    RefundTextSpace(kBlockSize);
    return;
  }
  auto record = std::make_unique<TextChannel>();
  record->number = channel;
  record->direction = direction;
  record->handle = handle;
  record->full_name = std::move(full_name);
  record->truncation_pending = direction == Direction::kOutput;
  g_channels[static_cast<std::size_t>(channel)] = std::move(record);
}

void OpenChannelFor(Direction direction, ChannelNumber channel,
                    std::string_view name) {
  std::string full_name;
  g_last_full_name.clear();
  NormalizeInto(name, &full_name);
  g_last_full_name = full_name;
  if (channel < 1 || channel > kLastChannel) {
    RaiseFatalError(ErrorCode::BadFileNameOrNumber);
  }
  if (OpenChannel(channel) != nullptr) {
    RaiseFatalError(ErrorCode::FileAlreadyOpen);
  }
  ChargeTextSpace(kBlockSize, ErrorCode::OutOfMemory);
  if (direction == Direction::kOutput && HeldOpen(full_name)) {
    FailOpen(ErrorCode::FileAlreadyOpen);
  }
  // A path that opens as the full name spells it is the one the lookups
  // would find, since each of its components is there under exactly that
  // name; only a path that does not open is looked up.
  std::string path;
  host::FileHandle handle = -1;
  HostPathOf(full_name, false, &path);
  const auto open = direction == Direction::kInput ? host::OpenFileForReading
                                                   : host::OpenFileForWriting;
  if (open(path, &handle) == FileOutcome::kDone) {
    SetUpChannel(direction, channel, handle, std::move(full_name));
    return;
  }
  if (!HostPathOf(full_name, true, &path)) FailOpen(ErrorCode::PathNotFound);
  if (direction == Direction::kInput) {
    const FileOutcome opened = host::OpenFileForReading(path, &handle);
    if (opened != FileOutcome::kDone) FailOpen(RefusalError(opened, kOpenInput));
  } else {
    const FileOutcome opened = host::OpenFileForWriting(path, &handle);
    if (opened == FileOutcome::kNotFound) {
      const FileOutcome created = host::CreateFileForWriting(path, &handle);
      if (created != FileOutcome::kDone) FailOpen(RefusalError(created, kCreate));
    } else if (opened != FileOutcome::kDone) {
      FailOpen(RefusalError(opened, kOpenOutput));
    }
  }
  SetUpChannel(direction, channel, handle, std::move(full_name));
}

// ---------------------------------------------------------------------------
// Input.

// Marks the bytes of a freshly read block that may be one a line treats
// specially: every byte up to 0x1A, which takes in CR, LF, 0x00 and 0x1A. The
// whole block is scanned at once, so finding the end of each line is a look
// at a few bits; the other control bytes marked are passed over there.
void MarkLineBytes(TextChannel& channel) noexcept {
  uint64_t* bits = channel.line_bytes;
#if defined(__SSE2__)
  const __m128i highest = _mm_set1_epi8(kEndMark);
  for (std::size_t word = 0; word < kMarkWords; ++word) {
    uint64_t found = 0;
    for (std::size_t part = 0; part < 4; ++part) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(
          channel.buffer() + word * 64 + part * 16));
      const __m128i hits = _mm_cmpeq_epi8(_mm_min_epu8(v, highest), v);
      found |= static_cast<uint64_t>(
                   static_cast<unsigned>(_mm_movemask_epi8(hits)))
               << (part * 16);
    }
    bits[word] = found;
  }
#else
  for (std::size_t word = 0; word < kMarkWords; ++word) {
    uint64_t found = 0;
    for (std::size_t i = 0; i < 64; ++i) {
      const auto c = static_cast<unsigned char>(channel.buffer()[word * 64 + i]);
      if (c <= kEndMark) found |= uint64_t{1} << i;
    }
    bits[word] = found;
  }
#endif
  // Bytes past the fill are left from an earlier block: never a line's end.
  const std::size_t last = channel.fill / 64;
  if (last < kMarkWords) {
    bits[last] &= (uint64_t{1} << (channel.fill % 64)) - 1;
    std::fill(bits + last + 1, bits + kMarkWords, uint64_t{0});
  }
}

// The index of the first marked byte at or after `from` (below the fill);
// the fill when none.
std::size_t NextMarkedByte(const TextChannel& channel, std::size_t from) noexcept {
  std::size_t word = from / 64;
  uint64_t bits = textfile_internal::MarksFrom(channel.line_bytes, from);
  while (bits == 0) {
    if (++word >= kMarkWords) return channel.fill;
    bits = channel.line_bytes[word];
  }
  return word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
}

bool IsLineByte(char c) noexcept { return c == kCR || c == kLF || c == 0 || c == kEndMark; }

// The index of the first CR, LF, 0x00 or 0x1A at or after `from`; the fill
// when none.
inline std::size_t NextLineByte(const TextChannel& channel, std::size_t from) noexcept {
  std::size_t at = NextMarkedByte(channel, from);
  while (at != channel.fill && !IsLineByte(channel.buffer()[at])) {
    if (++at == channel.fill) break;
    at = NextMarkedByte(channel, at);
  }
  return at;
}

// Looks for the end of a plain line from `from`. `*stop` is the line's
// first line byte, the fill when there is none.
inline bool FindPlainLineEnd(const TextChannel& in, std::size_t from, std::size_t* stop) noexcept {
  *stop = NextLineByte(in, from);
  return textfile_internal::EndsPlainlyAt(in.buffer(), in.fill, *stop);
}

// Moves past the CR at `stop` and an LF right after it.
inline void PassLineEnd(TextChannel& in, std::size_t stop) noexcept {
  in.position = textfile_internal::PastLineEnd(in.buffer(), stop);
}

// Reads the next block into a used-up buffer; false at the end of the data.
bool ReadNextBlock(TextChannel& channel) {
  std::size_t got = 0;
  const FileOutcome outcome =
      host::ReadBlock(channel.handle, channel.buffer(), kBlockSize, &got);
  if (outcome != FileOutcome::kDone) {
    RaiseFatalError(RefusalError(outcome, kRead));
  }
  channel.position = 0;
  channel.fill = got;
  channel.at_end = got == 0;
  MarkLineBytes(channel);
  return got != 0;
}

// Makes sure an unused byte is in the buffer, reading the next block when the
// buffer is used up. False when none is left.
inline bool FillBuffer(TextChannel& channel) {
  if (channel.at_end) return false;
  return channel.position < channel.fill || ReadNextBlock(channel);
}

// The next byte, left in place; false when there is none. A 0x1A is never
// handed out: it ends the data for good.
bool PeekByte(TextChannel& channel, char* byte) {
  if (!FillBuffer(channel)) return false;
  *byte = channel.buffer()[channel.position];
  if (*byte == kEndMark) channel.at_end = true;
  return *byte != kEndMark;
}

// Takes the bytes of a line that starts at the next byte, which is there,
// into `line` (empty), through its line end.
void AssembleLine(TextChannel& in, Text& line) {
  bool after_lf = false;  // the last byte taken was an LF of the line
  char byte;
  while (FillBuffer(in)) {
    const std::size_t start = in.position;
    const std::size_t stop = NextLineByte(in, start);
    if (stop != start) {
      line.Append(std::string_view(in.buffer() + start, stop - start));
      after_lf = false;
    }
    in.position = stop;
    if (stop == in.fill) continue;
    switch (in.buffer()[stop]) {
      case kEndMark:
        in.at_end = true;
        return;
      case 0:
        ++in.position;
        after_lf = false;
        break;
      case kLF:
        ++in.position;
        line.Append(kLF);
        ++textfile_internal::g_kept_line_feeds;
        after_lf = true;
        break;
      default:  // CR
        ++in.position;
        if (after_lf) {
          line.Append(kCR);
          after_lf = false;
          break;
        }
        if (PeekByte(in, &byte) && byte == kLF) ++in.position;
        return;
    }
  }
}

TextChannel& InputChannel(ChannelNumber channel, ErrorCode when_output) {
  TextChannel* found = OpenChannel(channel);
  if (found == nullptr) RaiseFatalError(ErrorCode::BadFileNameOrNumber);
  if (found->direction != Direction::kInput) RaiseFatalError(when_output);
  return *found;
}

// ---------------------------------------------------------------------------
// Output.

TextChannel& OutputChannel(ChannelNumber channel) {
  TextChannel* found = OpenChannel(channel);
  if (found == nullptr) RaiseFatalError(ErrorCode::BadFileNameOrNumber);
  if (found->direction != Direction::kOutput) {
    RaiseFatalError(ErrorCode::BadFileMode);
  }
  return *found;
}

// Writes the waiting bytes; the first write replaces the old content, and a
// channel closed before any write empties its file. A refusal, or a file that
// takes fewer bytes, closes the channel first.
void WriteWaitingBytes(TextChannel& channel) {
  std::size_t written = 0;
  const std::string_view bytes(channel.buffer(), channel.fill);
  FileOutcome outcome = FileOutcome::kDone;
  if (!channel.truncation_pending) {
    if (bytes.empty()) return;
    outcome = host::WriteBlock(channel.handle, bytes, &written);
  } else if (bytes.empty()) {
    outcome = host::TruncateFile(channel.handle);
  } else {
    outcome = host::ReplaceContent(channel.handle, bytes, &written);
  }
  if (outcome != FileOutcome::kDone) {
    FailChannel(channel, RefusalError(outcome, kWrite));
  }
  channel.truncation_pending = false;
  channel.fill = 0;
}

}  // namespace

void OpenForInput(ChannelNumber channel, std::string_view name, CallSite site) {
  const ProgramStep step(site);
  OpenChannelFor(Direction::kInput, channel, name);
}

void OpenForOutput(ChannelNumber channel, std::string_view name, CallSite site) {
  const ProgramStep step(site);
  OpenChannelFor(Direction::kOutput, channel, name);
}

bool AtEndOfFile(ChannelNumber channel, CallSite site) {
  const ProgramStep step(site);
  char byte;
  return !PeekByte(InputChannel(channel, ErrorCode::BadFileMode), &byte);
}

void ReadLineInto(ChannelNumber channel, Text& line, CallSite site) {
  const ProgramStep step(site);
  TextChannel& in = InputChannel(channel, ErrorCode::InputPastEndOfFile);
  line.Clear();
  char byte;
  if (!PeekByte(in, &byte)) RaiseFatalError(ErrorCode::InputPastEndOfFile);
  AssembleLine(in, line);
}

ScanLine::~ScanLine() { RefundTextSpace(charged_); }

void ScanLine::Release() noexcept {
  RefundTextSpace(charged_);
  charged_ = 0;
  view_ = {};
  if (!assembled_.empty()) assembled_.Clear();
}

bool ReadNextLine(ChannelNumber channel, ScanLine& line, CallSite site) {
  const ProgramStep step(site);
  TextChannel& in = InputChannel(channel, ErrorCode::BadFileMode);
  line.Release();
  char byte;
  if (!PeekByte(in, &byte)) return false;
  // The common line: its CR is the first marked byte and the byte after the
  // CR is in the buffer too, so neither a block read nor a change is needed.
  const std::size_t start = in.position;
  std::size_t stop;
  if (FindPlainLineEnd(in, start, &stop)) {
    ChargeTextSpace(stop - start, ErrorCode::OutOfStringSpace);
    line.charged_ = stop - start;
    line.view_ = std::string_view(in.buffer() + start, stop - start);
    PassLineEnd(in, stop);
    return true;
  }
  AssembleLine(in, line.assembled_);
  line.view_ = line.assembled_.view();
  return true;
}

namespace {

// The cursor on the channel's buffer; no bytes once the data has ended.
textfile_internal::LineCursor CursorOn(const TextChannel& in) noexcept {
  return {in.buffer(), in.line_bytes, in.at_end ? 0 : in.fill, in.position};
}

}  // namespace

namespace textfile_internal {

LineCursor StartLines(ChannelNumber channel) {
  return CursorOn(InputChannel(channel, ErrorCode::BadFileMode));
}

bool NextOtherLine(ChannelNumber channel, LineCursor& cursor, ScanLine& line) {
  TextChannel& in = InputChannel(channel, ErrorCode::BadFileMode);
  in.position = cursor.position;
  line.Release();
  if (!in.at_end && in.position < in.fill && NextMarkedByte(in, in.position) == in.fill) {
    // No marked byte is left: the line goes on in the next block. Its bytes
    // so far move in front of the buffer and are charged as a line assembled
    // from them would be, then the next block is read.
    const std::size_t carried = in.fill - in.position;
    ChargeTextSpace(carried, ErrorCode::OutOfStringSpace);
    HeldCharge held{carried};
    char* const line_start = in.buffer() - carried;
    std::memmove(line_start, in.buffer() + in.position, carried);
    in.position = in.fill;
    std::size_t stop;
    if (ReadNextBlock(in) && FindPlainLineEnd(in, 0, &stop)) {
      ChargeTextSpace(stop, ErrorCode::OutOfStringSpace);
      line.charged_ = carried + stop;
      held.bytes = 0;
      line.view_ = std::string_view(line_start, carried + stop);
      PassLineEnd(in, stop);
    } else {
      // Any other end of the line: it is assembled from the bytes so far.
      RefundTextSpace(carried);
      held.bytes = 0;
      line.assembled_.Append(std::string_view(line_start, carried));
      AssembleLine(in, line.assembled_);
      line.view_ = line.assembled_.view();
    }
    cursor = CursorOn(in);
    return true;
  }
  const bool read = ReadNextLine(channel, line);
  cursor = CursorOn(in);
  return read;
}

}  // namespace textfile_internal

Text ReadLine(ChannelNumber channel, CallSite site) {
  const ProgramStep step(site);
  Text line;
  ReadLineInto(channel, line);
  return line;
}

void WriteText(ChannelNumber channel, std::string_view text, CallSite site) {
  const ProgramStep step(site);
  TextChannel& out = OutputChannel(channel);
  while (!text.empty()) {
    if (out.fill == kBlockSize) WriteWaitingBytes(out);
    const std::size_t n = std::min(text.size(), kBlockSize - out.fill);
    std::memcpy(out.buffer() + out.fill, text.data(), n);
    out.fill += n;
    text.remove_prefix(n);
  }
}

void WriteLineEnd(ChannelNumber channel, CallSite site) { WriteText(channel, "\r\n", site); }

void CloseChannel(ChannelNumber channel, CallSite site) {
  const ProgramStep step(site);
  TextChannel* open = OpenChannel(channel);
  if (open == nullptr) return;
  if (open->direction == Direction::kOutput) WriteWaitingBytes(*open);
  const host::FileHandle handle = open->handle;
  ReleaseChannel(channel);
  const FileOutcome closed = host::CloseFile(handle);
  if (closed != FileOutcome::kDone) {
    RaiseFatalError(RefusalError(closed, kClose));
  }
}

void CloseAllChannels(CallSite site) {
  const ProgramStep step(site);
  for (ChannelNumber channel = 1; channel <= kLastChannel; ++channel) {
    CloseChannel(channel);
  }
}

std::string_view LastFullName() noexcept { return g_last_full_name; }

Text NormalizeFileName(std::string_view name, CallSite site) {
  const ProgramStep step(site);
  std::string full_name;
  NormalizeInto(name, &full_name);
  return Text(full_name);
}
