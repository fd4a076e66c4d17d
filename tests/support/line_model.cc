/*
 * Cuts the input at the end mark, then builds the lines byte by byte; a CR as the last byte adds
 * no empty line.
 */
#include "support/line_model.h"

namespace testsupport {

std::vector<std::string> ModelLines(std::string_view bytes) {
  const std::size_t end_mark = bytes.find('\x1A');
  if (end_mark != std::string_view::npos) bytes = bytes.substr(0, end_mark);
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::string line;
    bool after_lf = false;
    while (i < bytes.size()) {
      const char b = bytes[i++];
      if (b == '\r' && !after_lf) {
        if (i < bytes.size() && bytes[i] == '\n') ++i;
        break;
      }
      // A dropped 0x00 clears the flag too, so in LF 00 CR the CR ends the line.
      after_lf = b == '\n';
      if (b != '\0') line += b;
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace testsupport
