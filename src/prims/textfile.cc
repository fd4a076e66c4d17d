// Text files on numbered channels.
//
// Reading: each block is marked in one pass (every byte up to 0x1A, see
// prims/line_marks.h). A line that ends at a CR inside the buffer is seen
// where it lies; one that runs on into the next block is carried in front of
// that block and seen there, and any other is assembled by the line rules
// byte class by byte class. A line is checked against the room the text
// space has, not charged to it.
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

#include "host/files.h"
#include "prims/file_name.h"
#include "prims/line_marks.h"
#include "prims/run.h"
#include "prims/text_space.h"

namespace {

using host::FileOutcome;

constexpr std::size_t kBlockSize = 512;
static_assert(kBlockSize == kChannelBufferBytes && kBlockSize == kMarkedBytes);
constexpr char kCR = 0x0D;
constexpr char kLF = 0x0A;
constexpr char kEndMark = 0x1A;

enum class Direction { kInput, kOutput };

// A channel's record is made at the first open of its number and kept for
// the next one: a run opens the same few channels at every listing.
struct TextChannel {
  ChannelNumber number = 0;
  Direction direction = Direction::kInput;
  host::FileHandle handle = host::kNoFileHandle;  // none while the channel is closed
  std::string full_name;     // held outside the text space, like the buffer's record
  std::size_t fill = 0;      // input: bytes in the buffer; output: waiting
  std::size_t position = 0;  // input: the next byte to hand out
  bool at_end = false;
  // output: how far the file's old content is replaced by what was written
  host::Replacement replacement;
  // input: a line that is not seen where it lies in the buffer is assembled
  // here; the storage is kept for the next such line.
  std::string line;
  // input: bit i of word i / 64 is set when buffer[i] is at most 0x1A
  uint64_t marks[kMarkWords] = {};
  // The block buffer is the second half. On input the first half takes the
  // start of a line that goes on in the next block, so that the whole line
  // lies in one piece just in front of that block's bytes. The buffer starts
  // on a cache line, as the marking of a block wants it.
  alignas(64) char storage[2 * kBlockSize] = {};

  char* buffer() noexcept { return storage + kBlockSize; }
  const char* buffer() const noexcept { return storage + kBlockSize; }
};

constexpr ChannelNumber kLastChannel = 255;

// The records by channel number; slot 0 is never used.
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
// Channels.

// True when a record was made for a channel and its file is open.
bool IsOpen(const std::unique_ptr<TextChannel>& record) noexcept {
  return record != nullptr && record->handle != host::kNoFileHandle;
}

// The open channel of that number; none when it is not open.
TextChannel* FindChannel(ChannelNumber channel) noexcept {
  if (channel < 1 || channel > kLastChannel) return nullptr;
  const auto& record = g_channels[static_cast<std::size_t>(channel)];
  return IsOpen(record) ? record.get() : nullptr;
}

// Closes the record, whose file is closed or about to be, and gives back its
// buffer's share of the text space.
void ReleaseChannel(TextChannel& channel) noexcept {
  channel.handle = host::kNoFileHandle;
  RefundTextSpace(kBlockSize);
}

// Closes and releases a channel whose file refused a step (the system's
// error number `refusal`), then fails.
[[noreturn]] void FailChannel(TextChannel& channel, ErrorCode code, int refusal) {
  host::CloseFile(channel.handle);
  ReleaseChannel(channel);
  RaiseRefusal(code, refusal);
}

// An open that fails after its buffer was set up gives the buffer back.
[[noreturn]] void FailOpen(ErrorCode code) {
  RefundTextSpace(kBlockSize);
  RaiseFatalError(code);
}

bool HeldOpen(std::string_view full_name) noexcept {
  return std::any_of(g_channels.begin(), g_channels.end(),
                     [&](const auto& c) { return IsOpen(c) && c->full_name == full_name; });
}

// Records an opened file on its channel. An open that only looked has no
// file to record and gives its buffer back.
void SetUpChannel(Direction direction, ChannelNumber channel, host::FileHandle handle,
                  std::string full_name) {
  if (handle == host::kNoFileHandle) {
    RefundTextSpace(kBlockSize);
    return;
  }
  auto& record = g_channels[static_cast<std::size_t>(channel)];
  if (record == nullptr) record = std::make_unique<TextChannel>();
  record->number = channel;
  record->direction = direction;
  record->handle = handle;
  record->full_name = std::move(full_name);
  record->fill = 0;
  record->position = 0;
  record->at_end = false;
  record->replacement = host::Replacement{};
  // Room for an assembled line of two blocks, set aside now: reading grows it
  // only for a longer line.
  if (direction == Direction::kInput) record->line.reserve(2 * kBlockSize);
}

// Opens the file `name` on `channel` for `direction` through `files`.
void OpenOnChannel(host::FileSystem& files, Direction direction, ChannelNumber channel,
                   std::string_view name) {
  std::string full_name;
  FormFullName(name, &full_name);
  if (channel < 1 || channel > kLastChannel) {
    RaiseFatalError(ErrorCode::BadFileNameOrNumber);
  }
  if (FindChannel(channel) != nullptr) {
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
  host::FileHandle handle = host::kNoFileHandle;
  FormHostPath(full_name, false, &path, files);
  const auto open = [&] {
    return direction == Direction::kInput ? files.OpenForReading(path, &handle)
                                          : files.OpenForWriting(path, &handle);
  };
  if (open() == FileOutcome::kDone) {
    SetUpChannel(direction, channel, handle, std::move(full_name));
    return;
  }
  // A missing folder on the way is 76, as the table has it for both opens.
  const FileOutcome looked_up = FormHostPath(full_name, true, &path, files);
  if (looked_up != FileOutcome::kDone) {
    FailOpen(RefusalError(looked_up, direction == Direction::kInput ? kOpenInput : kOpenOutput));
  }
  if (direction == Direction::kInput) {
    const FileOutcome opened = files.OpenForReading(path, &handle);
    if (opened != FileOutcome::kDone) FailOpen(RefusalError(opened, kOpenInput));
  } else {
    const FileOutcome opened = files.OpenForWriting(path, &handle);
    if (opened == FileOutcome::kNotFound) {
      const FileOutcome created = files.CreateForWriting(path, &handle);
      if (created != FileOutcome::kDone) FailOpen(RefusalError(created, kCreate));
    } else if (opened != FileOutcome::kDone) {
      FailOpen(RefusalError(opened, kOpenOutput));
    }
  }
  SetUpChannel(direction, channel, handle, std::move(full_name));
}

// ---------------------------------------------------------------------------
// Input.

// True for CR, LF, 0x00 and 0x1A, the bytes the line rules treat specially.
bool IsLineByte(char c) noexcept {
  constexpr uint32_t kLineBytes = 1u << kCR | 1u << kLF | 1u << 0 | 1u << kEndMark;
  const auto byte = static_cast<unsigned char>(c);
  return byte <= kEndMark && ((kLineBytes >> byte) & 1) != 0;
}

// The index of the first CR, LF, 0x00 or 0x1A at or after `from`, which is
// below the fill; the fill when there is none.
std::size_t FindLineByte(const TextChannel& in, std::size_t from) noexcept {
  std::size_t word = from / 64;
  uint64_t marks = in.marks[word] & (~uint64_t{0} << (from % 64));
  for (;;) {
    for (; marks != 0; marks &= marks - 1) {
      const std::size_t at = word * 64 + static_cast<std::size_t>(std::countr_zero(marks));
      // A CR, the common line end, is tested first.
      const char byte = in.buffer()[at];
      if (byte == kCR || IsLineByte(byte)) return at;
    }
    if (++word == kMarkWords) return in.fill;
    marks = in.marks[word];
  }
}

// The longest line that may be read now: as long as a text may be, and no
// longer than the text space has room for.
std::size_t LineRoom() noexcept {
  return std::min(kMaxTextLength, kTextSpaceBytes - TextSpaceInUse());
}

void CheckLineLength(std::size_t length) {
  if (length > LineRoom()) RaiseFatalError(ErrorCode::OutOfStringSpace);
}

// Reads the next block into a used-up buffer; false at the end of the data.
// Inline, so that no call of its own stays open across the read(2): every
// such call costs a return that the processor no longer foresees when the
// read comes back (a run took 2% longer).
inline bool ReadNextBlock(TextChannel& channel) {
  std::size_t got = 0;
  int refusal = 0;
  const FileOutcome outcome =
      host::ReadBlock(channel.handle, channel.buffer(), kBlockSize, &got, &refusal);
  if (outcome != FileOutcome::kDone) RaiseRefusal(RefusalError(outcome, kRead), refusal);
  channel.position = 0;
  channel.fill = got;
  channel.at_end = got == 0;
  MarkLineBytes(channel.buffer(), got, channel.marks);
  return got != 0;
}

// The open input channel of that number when a byte of its data waits in
// the buffer (maybe the 0x1A that ends it); none otherwise.
TextChannel* WaitingInput(ChannelNumber channel) noexcept {
  TextChannel* in = FindChannel(channel);
  if (in == nullptr || in->direction != Direction::kInput || in->position >= in->fill) {
    return nullptr;
  }
  return in;
}

// Makes sure an unused byte is in the buffer, reading the next block when the
// buffer is used up. False when none is left.
bool FillBuffer(TextChannel& channel) {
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

// Appends bytes to the line being assembled.
void AddToLine(TextChannel& in, std::string_view bytes) {
  CheckLineLength(in.line.size() + bytes.size());
  in.line.append(bytes);
}

// Assembles in `in.line`, after what it holds, the rest of a line, through
// its line end, by the rules byte by byte; the LF bytes it took.
std::size_t AssembleLine(TextChannel& in) {
  std::size_t line_feeds = 0;
  bool after_lf = false;  // the last byte taken was an LF of the line
  char byte;
  while (FillBuffer(in)) {
    const std::size_t start = in.position;
    const std::size_t stop = FindLineByte(in, start);
    if (stop != start) {
      AddToLine(in, std::string_view(in.buffer() + start, stop - start));
      after_lf = false;
    }
    in.position = stop;
    if (stop == in.fill) continue;
    ++in.position;
    switch (in.buffer()[stop]) {
      case kEndMark:
        --in.position;
        in.at_end = true;
        return line_feeds;
      case 0: after_lf = false; break;
      case kLF:
        AddToLine(in, std::string_view(&kLF, 1));
        ++line_feeds;
        after_lf = true;
        break;
      default:  // CR
        if (after_lf) {
          AddToLine(in, std::string_view(&kCR, 1));
          after_lf = false;
          break;
        }
        if (PeekByte(in, &byte) && byte == kLF) ++in.position;
        return line_feeds;
    }
  }
  return line_feeds;
}

// Takes the next line when it is plain: it ends at a CR in the buffer, with
// the byte after the CR there too, holds no other line byte and fits in the
// room. It starts `carried` bytes in front of the position (the start of a
// line that went on from the block before), which is below the fill, and the
// data has not ended. None (no bytes at all), with nothing taken, for any
// other line.
inline std::string_view TakePlainLine(TextChannel& in, std::size_t carried) noexcept {
  const std::size_t stop = FindLineByte(in, in.position);
  // Shorter than two blocks, so never longer than a text may be: only the
  // room left in the text space can be too little (see LineRoom).
  static_assert(2 * kBlockSize <= kMaxTextLength);
  const std::size_t length = carried + stop - in.position;
  if (stop + 1 < in.fill && in.buffer()[stop] == kCR &&
      length <= kTextSpaceBytes - TextSpaceInUse()) [[likely]] {
    const std::string_view line(in.buffer() + in.position - carried, length);
    in.position = in.buffer()[stop + 1] == kLF ? stop + 2 : stop + 1;
    return line;
  }
  return {};
}

// Reads the next line into `*line` when TakePlainLine did not take it; false
// when no byte before the first 0x1A is left. A line that runs to the end of
// the block is carried in front of the next block and seen there when it
// ends plainly; any other is assembled.
bool ReadOtherLine(TextChannel& in, TextLine* line) {
  char byte;
  const bool used_up = in.position >= in.fill;
  if (!PeekByte(in, &byte)) return false;
  // A block the look read: its first line is seen where it lies when it is
  // plain. A line in a block read before is not plain, or it was taken.
  if (used_up) {
    line->bytes = TakePlainLine(in, 0);
    if (line->bytes.data() != nullptr) return true;
  }
  in.line.clear();
  if (FindLineByte(in, in.position) == in.fill) {
    const std::size_t carried = in.fill - in.position;
    CheckLineLength(carried);
    char* const line_start = in.buffer() - carried;
    std::memmove(line_start, in.buffer() + in.position, carried);
    in.position = in.fill;
    if (ReadNextBlock(in)) {
      line->bytes = TakePlainLine(in, carried);
      if (line->bytes.data() != nullptr) return true;
    }
    in.line.assign(line_start, carried);
  }
  line->kept_line_feeds = AssembleLine(in);
  line->bytes = in.line;
  return true;
}

// The open input channel of that number; ends the run with 52 when it is
// not open, and with `when_output` when it is open for output.
TextChannel& InputChannel(ChannelNumber channel, ErrorCode when_output) {
  TextChannel* found = FindChannel(channel);
  if (found == nullptr) RaiseFatalError(ErrorCode::BadFileNameOrNumber);
  if (found->direction != Direction::kInput) RaiseFatalError(when_output);
  return *found;
}

// ---------------------------------------------------------------------------
// Output: what a channel writes, block by block, replaces its file's old
// content from the start (host::ReplaceContent), so that a run ended at any
// moment leaves the old content, a beginning of the new one, or the new one;
// the close, also the one at a fatal end, ends the replacement, and the file
// then holds just what was written.

TextChannel& OutputChannel(ChannelNumber channel) {
  TextChannel* found = FindChannel(channel);
  if (found == nullptr) RaiseFatalError(ErrorCode::BadFileNameOrNumber);
  if (found->direction != Direction::kOutput) {
    RaiseFatalError(ErrorCode::BadFileMode);
  }
  return *found;
}

// Hands the waiting bytes to the file, as the next part of the content that
// replaces its old one; `*refusal`, where given, is the system's error number
// of a refusal.
FileOutcome PutWaitingBytes(TextChannel& channel, int* refusal) {
  if (channel.fill == 0) return FileOutcome::kDone;
  std::size_t written = 0;
  const std::string_view bytes(channel.buffer(), channel.fill);
  const FileOutcome outcome =
      host::ReplaceContent(channel.handle, &channel.replacement, bytes, &written, refusal);
  if (outcome == FileOutcome::kDone) channel.fill = 0;
  return outcome;
}

// Hands the waiting bytes to the file and ends the replacement of its old
// content: the file then holds just what the channel wrote, nothing when it
// wrote nothing.
FileOutcome PutLastBytes(TextChannel& channel, int* refusal) {
  const FileOutcome outcome = PutWaitingBytes(channel, refusal);
  if (outcome != FileOutcome::kDone) return outcome;
  return host::EndReplacement(channel.handle, &channel.replacement, refusal);
}

// Ends the run when the file refused what the channel handed it, or took
// fewer bytes: the channel is closed first, so the file keeps what it took.
void CheckWritten(TextChannel& channel, FileOutcome outcome, int refusal) {
  if (outcome != FileOutcome::kDone) FailChannel(channel, RefusalError(outcome, kWrite), refusal);
}

}  // namespace

void OpenForInput(ChannelNumber channel, std::string_view name, CallSite site) {
  OpenForInput(host::RealFileSystem(), channel, name, site);
}

void OpenForOutput(ChannelNumber channel, std::string_view name, CallSite site) {
  OpenForOutput(host::RealFileSystem(), channel, name, site);
}

void OpenForInput(host::FileSystem& files, ChannelNumber channel, std::string_view name,
                  CallSite site) {
  const ProgramStep step(site);
  OpenOnChannel(files, Direction::kInput, channel, name);
}

void OpenForOutput(host::FileSystem& files, ChannelNumber channel, std::string_view name,
                   CallSite site) {
  const ProgramStep step(site);
  OpenOnChannel(files, Direction::kOutput, channel, name);
}

namespace {

// AtEndOfFile when no byte is waiting in the buffer, or the channel is not
// an open input one: its errors are raised here, reported at `site`.
bool AtEndOfFileAt(ChannelNumber channel, CallSite site) {
  const ProgramStep step(site);
  char byte;
  return !PeekByte(InputChannel(channel, ErrorCode::BadFileMode), &byte);
}

}  // namespace

bool AtEndOfFile(ChannelNumber channel, CallSite site) {
  // Mostly a byte other than 0x1A waits in the buffer: nothing can fail
  // then, so the answer needs no step of the run.
  const TextChannel* in = WaitingInput(channel);
  if (in != nullptr && in->buffer()[in->position] != kEndMark) [[likely]] {
    return false;
  }
  return AtEndOfFileAt(channel, site);
}

namespace {

// The next line of `channel` when it is not plain, read by every rule; the
// errors of ReadLine are raised here, reported at `site`.
TextLine ReadOtherLineAt(ChannelNumber channel, CallSite site) {
  const ProgramStep step(site);
  TextChannel& in = InputChannel(channel, ErrorCode::InputPastEndOfFile);
  TextLine line;
  if (!ReadOtherLine(in, &line)) RaiseFatalError(ErrorCode::InputPastEndOfFile);
  return line;
}

}  // namespace

TextLine ReadLine(ChannelNumber channel, CallSite site) {
  // The common line is plain and seen where it lies; nothing can fail there,
  // so it needs no step of the run.
  TextChannel* in = WaitingInput(channel);
  if (in != nullptr) [[likely]] {
    const std::string_view plain = TakePlainLine(*in, 0);
    if (plain.data() != nullptr) [[likely]] {
      return TextLine{plain};
    }
  }
  return ReadOtherLineAt(channel, site);
}

void ReadLineInto(ChannelNumber channel, Text& line, CallSite site) {
  const ProgramStep step(site);
  line.Clear();
  line.Append(ReadLine(channel).bytes);
}

void WriteText(ChannelNumber channel, std::string_view text, CallSite site) {
  const ProgramStep step(site);
  TextChannel& out = OutputChannel(channel);
  while (!text.empty()) {
    if (out.fill == kBlockSize) {
      int refusal = 0;
      const FileOutcome outcome = PutWaitingBytes(out, &refusal);
      CheckWritten(out, outcome, refusal);
    }
    const std::size_t n = std::min(text.size(), kBlockSize - out.fill);
    std::memcpy(out.buffer() + out.fill, text.data(), n);
    out.fill += n;
    text.remove_prefix(n);
  }
}

void WriteLineEnd(ChannelNumber channel, CallSite site) { WriteText(channel, "\r\n", site); }

void CloseChannel(ChannelNumber channel, CallSite site) {
  const ProgramStep step(site);
  TextChannel* open = FindChannel(channel);
  if (open == nullptr) return;
  int refusal = 0;
  if (open->direction == Direction::kOutput) {
    const FileOutcome outcome = PutLastBytes(*open, &refusal);
    CheckWritten(*open, outcome, refusal);
  }
  const host::FileHandle handle = open->handle;
  ReleaseChannel(*open);
  const FileOutcome closed = host::CloseFile(handle, &refusal);
  if (closed != FileOutcome::kDone) {
    RaiseRefusal(RefusalError(closed, kClose), refusal);
  }
}

void CloseAllChannels(CallSite site) {
  const ProgramStep step(site);
  for (ChannelNumber channel = 1; channel <= kLastChannel; ++channel) {
    CloseChannel(channel);
  }
}

void CloseAllChannelsAfterFailure() noexcept {
  for (ChannelNumber channel = 1; channel <= kLastChannel; ++channel) {
    TextChannel* open = FindChannel(channel);
    if (open == nullptr) continue;
    if (open->direction == Direction::kOutput) PutLastBytes(*open, nullptr);
    const host::FileHandle handle = open->handle;
    ReleaseChannel(*open);
    host::CloseFile(handle);
  }
}
