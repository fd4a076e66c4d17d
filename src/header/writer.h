// The header file beside a listing: the seven header lines, the first six
// each followed by CR LF, the seventh with nothing after it; 750 bytes.
#ifndef KVL71_HEADER_WRITER_H_
#define KVL71_HEADER_WRITER_H_

#include <string_view>

#include "header/composer.h"
#include "host/file_system.h"

/// What a listing's name takes to name its header file.
inline constexpr std::string_view kHeaderSuffix = ".HED";

/// The console text in front of each header file name, with two blanks.
inline constexpr std::string_view kProgressLabel = "Creating & Updating  ";

/// Opens the header file on channel 2 through `files`, names it on the
/// console when `name_on_console` is set, and writes the seven lines. It is
/// named only once the open succeeded, and before the lines are written, so
/// that a failure while writing is reported under its own progress line.
void WriteHeaderFile(host::FileSystem& files, std::string_view header_file_name,
                     const HeaderLines& header, bool name_on_console);

#endif  // KVL71_HEADER_WRITER_H_
