// The record of an open text channel and the reading steps the line walk
// (prims/line_walk.h) is built from. Only the text files and the walk use
// them; everything else reaches a channel by its number (prims/textfile.h).
#ifndef KVL71_PRIMS_TEXT_CHANNEL_H_
#define KVL71_PRIMS_TEXT_CHANNEL_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/files.h"
#include "prims/errors.h"
#include "prims/line_marks.h"
#include "prims/textfile.h"

namespace text_channel {

inline constexpr std::size_t kBlockSize = 512;
static_assert(kBlockSize == kChannelBufferBytes && kBlockSize == kMarkedBytes);
inline constexpr char kCR = 0x0D;
inline constexpr char kLF = 0x0A;
inline constexpr char kEndMark = 0x1A;

enum class Direction { kInput, kOutput };

struct TextChannel {
  ChannelNumber number = 0;
  Direction direction = Direction::kInput;
  host::FileHandle handle = -1;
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
  // on a cache line: the host copies a block into an aligned buffer
  // measurably faster.
  alignas(64) char storage[2 * kBlockSize] = {};

  char* buffer() noexcept { return storage + kBlockSize; }
  const char* buffer() const noexcept { return storage + kBlockSize; }
};

/// The open input channel of that number; ends the run with 52 when it is
/// not open, and with `when_output` when it is open for output.
TextChannel& InputChannel(ChannelNumber channel, ErrorCode when_output);

/// True for CR, LF, 0x00 and 0x1A, the bytes the line rules treat specially.
inline bool IsLineByte(char c) noexcept {
  constexpr uint32_t kLineBytes = 1u << kCR | 1u << kLF | 1u << 0 | 1u << kEndMark;
  const auto byte = static_cast<unsigned char>(c);
  return byte <= kEndMark && ((kLineBytes >> byte) & 1) != 0;
}

/// The common line, a plain one: it ends at a CR in the buffer, with the byte
/// after the CR there too, and it fits in `room`. The line at `start`, below
/// `fill`, with `carried` bytes in front of it (the start of a line that went
/// on from the block before) is seen where it lies when it is plain: `*line`
/// is set and where the next line starts is returned; 0 for any other line.
/// The marks from `start` are looked at in turn: a CR ends the line, and an
/// LF, 0x00 or 0x1A before it, or no CR in the buffer, make it another one.
[[gnu::always_inline]] inline std::size_t PlainLineAt(const TextChannel& in, std::size_t start,
                                                      std::size_t fill, std::size_t carried,
                                                      std::size_t room,
                                                      std::string_view* line) noexcept {
  const char* const bytes = in.buffer();
  std::size_t word = start / 64;
  uint64_t marks = in.marks[word] & (~uint64_t{0} << (start % 64));
  for (;;) {
    while (marks == 0) {
      if (++word == kMarkWords) return 0;
      marks = in.marks[word];
    }
    const std::size_t stop = word * 64 + static_cast<std::size_t>(std::countr_zero(marks));
    if (bytes[stop] == kCR) {
      const std::size_t length = carried + stop - start;
      if (stop + 1 == fill || length > room) return 0;
      *line = std::string_view(bytes + start - carried, length);
      return bytes[stop + 1] == kLF ? stop + 2 : stop + 1;
    }
    if (IsLineByte(bytes[stop])) return 0;
    marks &= marks - 1;
  }
}

/// The longest line that may be read now: as long as a text may be, and no
/// longer than the text space has room for. A longer line ends the run with
/// 14, as a text holding it would, at the same length.
std::size_t LineRoom() noexcept;

/// Reads the next line of `in` into `*line` by every rule, whatever it holds
/// and wherever it lies; false when no byte before the first 0x1A is left.
/// The view holds until the next read on the channel or its close.
bool NextOtherLine(TextChannel& in, std::string_view* line);

}  // namespace text_channel

#endif  // KVL71_PRIMS_TEXT_CHANNEL_H_
