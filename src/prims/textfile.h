// Text files, reached through numbered channels 1 .. 255.
//
// Reading: CR ends a line (an LF right after it goes with it); an LF does not
// end a line and stays in it, and so does a CR right after a run of LFs; 0x00
// is dropped; nothing at or after the first 0x1A is delivered. Writing: texts
// go out unchanged, a line end is CR LF, nothing else is ever added. Files are
// read and written in blocks of 512 bytes through the channel's buffer.
#ifndef KVL71_PRIMS_TEXTFILE_H_
#define KVL71_PRIMS_TEXTFILE_H_

#include <string_view>

#include "prims/text.h"

using ChannelNumber = int;

/// Opens an existing file for reading on `channel`.
void OpenForInput(ChannelNumber channel, std::string_view name);

/// Opens a file for writing on `channel`: created when missing, emptied just
/// before the first write (or at the close) when it exists.
void OpenForOutput(ChannelNumber channel, std::string_view name);

/// True when no byte before the first 0x1A is left on an input channel.
bool AtEndOfFile(ChannelNumber channel);

/// The next line of an input channel, without its line end.
Text ReadLine(ChannelNumber channel);

/// Reads the next line into `line`, reusing its storage.
void ReadLineInto(ChannelNumber channel, Text& line);

/// Appends the bytes of `text` to an output channel.
void WriteText(ChannelNumber channel, std::string_view text);

/// Appends CR LF to an output channel.
void WriteLineEnd(ChannelNumber channel);

/// Closes `channel`, writing what it holds; a channel not open is no error.
void CloseChannel(ChannelNumber channel);

/// Closes every open channel.
void CloseAllChannels();

/// The full name a given file name opens under: drive, folder and the 8.3
/// name rules applied, upper case.
Text NormalizeFileName(std::string_view name);

#endif  // KVL71_PRIMS_TEXTFILE_H_
