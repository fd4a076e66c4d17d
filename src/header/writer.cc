/*
 * Writes composed header lines to their file as they stand, with the optional console line coming
 * between the open and the first write.
 */
#include "header/writer.h"

#include "prims/console.h"
#include "prims/textfile.h"

namespace {
constexpr ChannelNumber kHeaderChannel = 2;
}  // namespace
void WriteHeaderFile(host::FileSystem& files, std::string_view header_file_name,
                     const HeaderLines& header, bool name_on_console) {
  OpenForOutput(files, kHeaderChannel, header_file_name);
  if (name_on_console) {  // once the open succeeded, before the lines
    ConsoleWrite(kProgressLabel);
    ConsoleWrite(header_file_name);
    ConsoleLineEnd();
  }
  for (int k = 0; k < kHeaderLineCount; ++k) {
    WriteText(kHeaderChannel, header.lines[static_cast<std::size_t>(k)]);
    // The line end goes between lines only: 738 characters and six two-byte line ends make the 750
    // bytes.
    if (k + 1 < kHeaderLineCount) WriteLineEnd(kHeaderChannel);
  }
  CloseChannel(kHeaderChannel);
}
