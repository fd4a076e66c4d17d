// Text files, reached through numbered channels 1 .. 255.
//
// Reading: CR ends a line (an LF right after it goes with it); an LF does not
// end a line and stays in it, and so does a CR right after a run of LFs; 0x00
// is dropped; nothing at or after the first 0x1A is delivered. Writing: texts
// go out unchanged, a line end is CR LF, nothing else is ever added. Files are
// read and written in blocks of 512 bytes through the channel's buffer.
#ifndef KVL71_PRIMS_TEXTFILE_H_
#define KVL71_PRIMS_TEXTFILE_H_

#include <cstddef>
#include <string_view>

#include "host/file_system.h"
#include "prims/run.h"
#include "prims/text.h"

using ChannelNumber = int;

/// The text space an open channel's buffer takes.
inline constexpr std::size_t kChannelBufferBytes = 512;

/// Opens an existing file for reading on `channel`.
void OpenForInput(ChannelNumber channel, std::string_view name,
                  CallSite site = CallSite::current());

/// OpenForInput and OpenForOutput through the file system `files`; an open
/// that `files` allows without opening anything (host::kNoFileHandle, a look)
/// sets up no channel.
void OpenForInput(host::FileSystem& files, ChannelNumber channel, std::string_view name,
                  CallSite site = CallSite::current());
void OpenForOutput(host::FileSystem& files, ChannelNumber channel, std::string_view name,
                   CallSite site = CallSite::current());

/// Opens a file for writing on `channel`: created when missing. What is
/// written replaces an existing file's content from its start, so that an
/// interrupted run leaves its old content, a beginning of the new one, or the
/// new one; an old end that nothing was written over goes at the close (the
/// close empties a file that was given nothing).
void OpenForOutput(ChannelNumber channel, std::string_view name,
                   CallSite site = CallSite::current());

/// True when no byte before the first 0x1A is left on an input channel.
bool AtEndOfFile(ChannelNumber channel, CallSite site = CallSite::current());

/// A line as ReadLine delivers it: its bytes, without the line end, and the
/// LF bytes among them (line ends without a CR, which did not end the line).
/// The bytes lie in the channel's storage and hold until the next operation
/// on the channel; the text space is not charged for them.
struct TextLine {
  std::string_view bytes;
  std::size_t kept_line_feeds = 0;

  std::string_view view() const noexcept { return bytes; }
};

/// The next line of an input channel. A line longer than the text space has
/// room for ends the run with 14, as a text holding it would.
TextLine ReadLine(ChannelNumber channel, CallSite site = CallSite::current());

/// Reads the next line into `line`, reusing its storage.
void ReadLineInto(ChannelNumber channel, Text& line, CallSite site = CallSite::current());

/// Appends the bytes of `text` to an output channel.
void WriteText(ChannelNumber channel, std::string_view text, CallSite site = CallSite::current());

/// Appends CR LF to an output channel.
void WriteLineEnd(ChannelNumber channel, CallSite site = CallSite::current());

/// Closes `channel`, writing what it holds; an output file then holds just
/// what was written to it. A channel not open is no error.
void CloseChannel(ChannelNumber channel, CallSite site = CallSite::current());

/// Closes every open channel.
void CloseAllChannels(CallSite site = CallSite::current());

/// The close at the fatal end of a run: writes each open channel's waiting
/// bytes, ends each output file at what was written, as a close does, and
/// closes it, ignoring any refusal, and raises nothing, so the run ends with
/// the failure that ended it. A channel whose own write failed was
/// closed before that failure was raised.
void CloseAllChannelsAfterFailure() noexcept;

#endif  // KVL71_PRIMS_TEXTFILE_H_
