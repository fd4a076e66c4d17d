// Text files, reached through numbered channels 1 .. 255.
//
// Reading: CR ends a line (an LF right after it goes with it); an LF does not
// end a line and stays in it, and so does a CR right after a run of LFs; 0x00
// is dropped; nothing at or after the first 0x1A is delivered. Writing: texts
// go out unchanged, a line end is CR LF, nothing else is ever added. Files are
// read and written in blocks of 512 bytes through the channel's buffer.
#ifndef KVL71_PRIMS_TEXTFILE_H_
#define KVL71_PRIMS_TEXTFILE_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "prims/text.h"
#include "prims/text_space.h"

using ChannelNumber = int;

/// The text space an open channel's buffer takes.
inline constexpr std::size_t kChannelBufferBytes = 512;

/// Opens an existing file for reading on `channel`.
void OpenForInput(ChannelNumber channel, std::string_view name,
                  CallSite site = CallSite::current());

/// Opens a file for writing on `channel`: created when missing. An existing
/// file keeps its content until the first write, which replaces it whole
/// (the close empties it when nothing was written).
void OpenForOutput(ChannelNumber channel, std::string_view name,
                   CallSite site = CallSite::current());

/// True when no byte before the first 0x1A is left on an input channel.
bool AtEndOfFile(ChannelNumber channel, CallSite site = CallSite::current());

/// The next line of an input channel, without its line end.
Text ReadLine(ChannelNumber channel, CallSite site = CallSite::current());

/// Reads the next line into `line`, reusing its storage.
void ReadLineInto(ChannelNumber channel, Text& line, CallSite site = CallSite::current());

class ScanLine;
namespace textfile_internal {
struct LineCursor;
bool NextOtherLine(ChannelNumber channel, LineCursor& cursor, ScanLine& line);
}  // namespace textfile_internal

/// A line read for a scan. When the line lies whole inside the channel's
/// buffer and nothing in it is dropped or kept from a line end, its bytes are
/// seen where they lie; otherwise they are assembled in a text of its own.
/// Either way the line's length is charged to the text space while it is
/// held, exactly as a `Text` holding it would be. The bytes stay valid until
/// the next read on the channel, or its close.
class ScanLine {
 public:
  ScanLine() = default;
  ScanLine(const ScanLine&) = delete;
  ScanLine& operator=(const ScanLine&) = delete;
  ~ScanLine();

  std::string_view view() const noexcept { return view_; }

  /// Gives back what the last line held.
  void Release() noexcept;

 private:
  friend bool ReadNextLine(ChannelNumber channel, ScanLine& line, CallSite site);
  friend bool textfile_internal::NextOtherLine(ChannelNumber channel,
                                               textfile_internal::LineCursor& cursor,
                                               ScanLine& line);

  std::string_view view_;
  std::size_t charged_ = 0;  // the charge for a line seen in the buffer
  Text assembled_;
};

/// Reads the next line of an input channel into `line`; false, with `line`
/// empty, when no byte before the first 0x1A is left. The same lines and
/// errors as AtEndOfFile followed by ReadLine, for one look at the channel.
bool ReadNextLine(ChannelNumber channel, ScanLine& line, CallSite site = CallSite::current());

namespace textfile_internal {
/// The marks of a block: bit i of word i / 64 is set when byte i of the
/// buffer is at most 0x1A, which takes in CR, LF, 0x00 and 0x1A.
inline constexpr std::size_t kMarkWords = 8;

/// An input channel's buffer as ForEachLine's loop reads it: its bytes and
/// their marks, the bytes in it (none once the data has ended) and the next
/// byte to hand out. The loop keeps it in registers; the channel takes the
/// position back before any other reading.
struct LineCursor {
  const char* bytes = nullptr;
  const uint64_t* marks = nullptr;
  std::size_t fill = 0;
  std::size_t position = 0;
};

/// The cursor of an input channel. Ends the run with 54 for an output channel.
LineCursor StartLines(ChannelNumber channel);

/// Reads the next line the loop of ForEachLine leaves to the general
/// reading into `line`, charged while it is held, and sets `cursor` afresh;
/// false when no byte before the first 0x1A is left. A line that goes on into
/// the next block with no byte treated specially is moved in front of that
/// block and seen there, whole; any other is read as ReadNextLine reads it.
bool NextOtherLine(ChannelNumber channel, LineCursor& cursor, ScanLine& line);

/// The marks of the word that holds `from`, from `from` on; none past the
/// block.
inline uint64_t MarksFrom(const uint64_t* marks, std::size_t from) noexcept {
  const std::size_t word = from / 64;
  return word < kMarkWords ? marks[word] & (~uint64_t{0} << (from % 64)) : 0;
}

/// True when a line whose first marked byte is at `stop` ends plainly there:
/// that byte is a CR and the byte after it is in the buffer too.
inline bool EndsPlainlyAt(const char* bytes, std::size_t fill, std::size_t stop) noexcept {
  return stop + 1 < fill && bytes[stop] == '\r';
}

/// The position past the CR at `stop` and an LF right after it. A branch,
/// not a select: the usual LF is then taken as given, and the next line's
/// search need not wait for the byte to be loaded.
inline std::size_t PastLineEnd(const char* bytes, std::size_t stop) noexcept {
  if (__builtin_expect(bytes[stop + 1] == '\n', 1)) return stop + 2;
  return stop + 1;
}

/// Gives a line's charge back when its visit is over, also when the visit
/// ends the run.
struct HeldCharge {
  std::size_t bytes;
  ~HeldCharge() { RefundTextSpace(bytes); }
};
}  // namespace textfile_internal

/// Hands every line left on an input channel, in order, to `visit`, exactly
/// as ReadNextLine would read them one after another: the same lines,
/// errors and text-space charges, each line held only while it is visited.
/// The operations `visit` calls are steps of their own.
///
/// The loop over the plain lines of a block is here, so that it is compiled
/// with the visitor and what the visitor keeps stays in registers. A plain
/// line ends at a CR that is its first marked byte, with the byte after the
/// CR in the buffer too; it is seen where it lies. `bits` holds the marks of
/// `word` from the position on, so the search for the next line's end goes
/// on from register to register.
template <typename Visit>
void ForEachLine(ChannelNumber channel, Visit& visit, CallSite site = CallSite::current()) {
  using namespace textfile_internal;
  const ProgramStep step(site);
  // The visitor is the caller's code: what it calls are steps of its own.
  auto hand = [&visit](std::string_view seen) {
    const ProgramStepPause pause;
    visit(seen);
  };
  LineCursor cursor = StartLines(channel);
  ScanLine line;  // a line the loop leaves to the general reading
  for (;;) {
    const char* const bytes = cursor.bytes;
    const uint64_t* const marks = cursor.marks;
    const std::size_t fill = cursor.fill;
    std::size_t position = cursor.position;
    std::size_t word = position / 64;
    uint64_t bits = MarksFrom(marks, position);
    while (position < fill) {
      while (bits == 0 && ++word < kMarkWords) {
        // An LF that was the word's first byte went with the CR before it.
        bits = word * 64 < position ? MarksFrom(marks, position) : marks[word];
      }
      if (bits == 0) break;
      const std::size_t stop = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      if (!EndsPlainlyAt(bytes, fill, stop)) break;
      const std::size_t start = position;
      const std::size_t length = stop - start;
      ChargeTextSpace(length, ErrorCode::OutOfStringSpace);
      const HeldCharge held{length};
      bits &= bits - 1;
      position = PastLineEnd(bytes, stop);
      if (position == stop + 2) bits &= bits - 1;  // the LF, when in this word
      hand(std::string_view(bytes + start, length));
    }
    cursor.position = position;
    if (!NextOtherLine(channel, cursor, line)) return;
    hand(line.view());
    line.Release();
  }
}

/// Appends the bytes of `text` to an output channel.
void WriteText(ChannelNumber channel, std::string_view text, CallSite site = CallSite::current());

/// Appends CR LF to an output channel.
void WriteLineEnd(ChannelNumber channel, CallSite site = CallSite::current());

/// Closes `channel`, writing what it holds; a channel not open is no error.
void CloseChannel(ChannelNumber channel, CallSite site = CallSite::current());

/// Closes every open channel.
void CloseAllChannels(CallSite site = CallSite::current());

/// The full name a given file name opens under: drive, folder and the 8.3
/// name rules applied, upper case.
Text NormalizeFileName(std::string_view name, CallSite site = CallSite::current());

namespace textfile_internal {
/// The LF bytes that lines read so far hold (see KeptLineFeeds).
inline std::size_t g_kept_line_feeds = 0;
}  // namespace textfile_internal

/// How many LF bytes the lines read so far hold: line ends without a CR,
/// which did not end their lines. Only the general reading meets them, so
/// the count costs the common line nothing.
inline std::size_t KeptLineFeeds() noexcept { return textfile_internal::g_kept_line_feeds; }

/// The full name the last open formed; empty when the name broke the rules.
std::string_view LastFullName() noexcept;

#endif  // KVL71_PRIMS_TEXTFILE_H_
