/*
 * Cuts the bytes at fixed offsets instead of searching for line ends, so a CR LF inside a line
 * stays part of it.
 */
#include "hedview/header_layout.h"

namespace hedview {

std::optional<HeaderLines> SplitHeader(std::string_view bytes) {
  // 738 line bytes and six CR LF make 750, so every substr below stays in range.
  if (bytes.size() != kHeaderFileSize) return std::nullopt;
  HeaderLines lines;
  std::size_t at = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    lines[k] = bytes.substr(at, kHeaderLineLengths[k]);
    at += kHeaderLineLengths[k];
    if (k + 1 == lines.size()) break;
    if (bytes.substr(at, 2) != "\r\n") return std::nullopt;
    at += 2;
  }
  return lines;
}

}  // namespace hedview
