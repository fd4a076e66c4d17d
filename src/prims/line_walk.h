// The line walk: every line of an input channel, handed in order to code
// that looks at it, the lines AtEndOfFile and ReadLine would give one after
// another. A listing's scan reads its lines so.
//
// A plain line, one that ends at a CR inside the block with the byte after
// the CR there too and fits in the room the text space had when the walk came
// to its block, is found by the block's marks and seen where it lies. Any other
// line (one that runs on into the next block, holds an LF, a 0x00 or a 0x1A,
// ends at the block's last byte or is longer) is read by every rule, and the
// walk then goes on with the plain lines after it.
#ifndef KVL71_PRIMS_LINE_WALK_H_
#define KVL71_PRIMS_LINE_WALK_H_

#include <cstddef>
#include <string_view>

#include "prims/run.h"
#include "prims/text_channel.h"
#include "prims/textfile.h"

namespace text_channel {

// Hands `see` the plain lines of the block from `in.position` on that fit
// in `room`; where the first other line starts, or the fill when none is
// left.
template <class See>
[[gnu::always_inline]] inline std::size_t SeePlainLines(const TextChannel& in, std::size_t room,
                                                        See& see) {
  const std::size_t fill = in.fill;
  std::size_t start = in.position;
  std::string_view line;
  while (start < fill) {
    const std::size_t next = PlainLineAt(in, start, fill, 0, room, &line);
    if (next == 0) break;
    see(line);
    start = next;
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
    if (!in->at_end) in->position = text_channel::SeePlainLines(*in, text_channel::LineRoom(), see);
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
