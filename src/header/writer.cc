#include "header/writer.h"

#include "prims/console.h"
#include "prims/textfile.h"

namespace {
constexpr ChannelNumber kHeaderChannel = 2;
}  // namespace

void WriteHeaderFile(std::string_view header_file_name, const HeaderLines& header) {
  OpenForOutput(kHeaderChannel, header_file_name);
  // Named only once the open succeeded, and before the lines are written, so
  // that a failure while writing is reported under its own progress line.
  ConsoleWrite(kProgressLabel);
  ConsoleWrite(header_file_name);
  ConsoleLineEnd();
  for (int k = 0; k < kHeaderLineCount; ++k) {
    WriteText(kHeaderChannel, header.lines[static_cast<std::size_t>(k)]);
    if (k + 1 < kHeaderLineCount) WriteLineEnd(kHeaderChannel);
  }
  CloseChannel(kHeaderChannel);
}
