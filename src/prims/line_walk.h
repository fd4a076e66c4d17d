// The line walk: every line of an input channel, handed in order to code
// that looks at it, the lines AtEndOfFile and ReadLine would give one after
// another. A listing's scan reads its lines so.
//
// A plain line, one that ends at a CR inside the block with the byte after
// the CR there too, is found by the block's marks and seen where it lies; the
// room the text space has is checked once a block for all of them. Any other
// line (one that runs on into the next block, holds an LF, a 0x00 or a 0x1A,
// or ends at the block's last byte) is read by every rule, and the walk then
// goes on with the plain lines after it.
#ifndef KVL71_PRIMS_LINE_WALK_H_
#define KVL71_PRIMS_LINE_WALK_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "prims/run.h"
#include "prims/text_channel.h"
#include "prims/textfile.h"

namespace text_channel {

// Hands `see` the plain lines of the block from `in.position` on; where the
// first line that is not plain starts, or the fill when none is left.
template <class See>
[[gnu::always_inline]] inline std::size_t SeePlainLines(const TextChannel& in, See& see) {
  const char* const bytes = in.buffer();
  const std::size_t fill = in.fill;
  std::size_t start = in.position;
  while (start < fill) {
    std::size_t word = start / 64;
    uint64_t marks = in.marks[word] & (~uint64_t{0} << (start % 64));
    std::size_t at;
    for (;;) {
      while (marks == 0) {
        if (++word == kMarkWords) return start;
        marks = in.marks[word];
      }
      at = word * 64 + static_cast<std::size_t>(std::countr_zero(marks));
      if (bytes[at] == kCR) break;
      if (IsLineByte(bytes[at])) return start;
      marks &= marks - 1;
    }
    if (at + 1 == fill) return start;
    see(std::string_view(bytes + start, at - start));
    start = at + 1 + (bytes[at + 1] == kLF ? 1 : 0);
  }
  return start;
}

}  // namespace text_channel

/// Hands each line of input channel `channel`, without its line end, to
/// `see(std::string_view)`, from the next line to the last before the first
/// 0x1A. A view holds only while `see` runs. The channel's errors are those
/// of ReadLine, reported at `site`; a failure inside `see` is its own. The
/// room in the text space is taken as the walk comes to each block, so `see`
/// gives back any of it that it takes.
template <class See>
void ReadEachLine(ChannelNumber channel, See&& see, CallSite site = CallSite::current()) {
  using text_channel::TextChannel;
  TextChannel* in;
  {
    const ProgramStep step(site);
    in = &text_channel::InputChannel(channel, ErrorCode::BadFileMode);
  }
  for (std::string_view line;;) {
    // A plain line is never longer than a block: when the room is shorter,
    // every line is read the general way, which checks each one.
    if (!in->at_end && text_channel::LineRoom() >= text_channel::kBlockSize) {
      in->position = text_channel::SeePlainLines(*in, see);
    }
    bool read;
    {
      const ProgramStep step(site);
      read = text_channel::NextOtherLine(*in, &line);
    }
    if (!read) return;
    see(line);
  }
}

#endif  // KVL71_PRIMS_LINE_WALK_H_
