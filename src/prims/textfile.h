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

#include "prims/text.h"

using ChannelNumber = int;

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

/// What ForEachLineThrough hands each line to; `context` is the caller's.
using LineVisitor = void (*)(void* context, std::string_view line);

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

 private:
  friend bool ReadNextLine(ChannelNumber channel, ScanLine& line, CallSite site);
  friend void ForEachLineThrough(ChannelNumber channel, LineVisitor visit, void* context,
                                 CallSite site);
  /// Gives back what the last line held.
  void Release() noexcept;

  std::string_view view_;
  std::size_t charged_ = 0;  // the charge for a line seen in the buffer
  Text assembled_;
};

/// Reads the next line of an input channel into `line`; false, with `line`
/// empty, when no byte before the first 0x1A is left. The same lines and
/// errors as AtEndOfFile followed by ReadLine, for one look at the channel.
bool ReadNextLine(ChannelNumber channel, ScanLine& line, CallSite site = CallSite::current());

/// Hands every line left on an input channel, in order, to `visit`, exactly
/// as ReadNextLine would read them one after another: the same lines,
/// errors and text-space charges, each line held only while it is visited.
/// A line that lies whole in the buffer, or goes on into the next block
/// with no byte treated specially, is seen where it lies, in one loop over
/// the blocks. The operations `visit` calls are steps of their own.
void ForEachLineThrough(ChannelNumber channel, LineVisitor visit, void* context,
                        CallSite site = CallSite::current());

/// ForEachLineThrough with a callable that takes each line.
template <typename Visit>
void ForEachLine(ChannelNumber channel, Visit& visit, CallSite site = CallSite::current()) {
  ForEachLineThrough(
      channel, [](void* context, std::string_view line) { (*static_cast<Visit*>(context))(line); },
      &visit, site);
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

#endif  // KVL71_PRIMS_TEXTFILE_H_
