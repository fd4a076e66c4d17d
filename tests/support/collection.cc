/*
 * Builds the CR LF text of a sample configuration and listing, and picks text out of bytes by line
 * and column. Lines are held without their line ends: CrLfLines puts one after each line, the last
 * too, and HeaderFileLines splits at the same pair for HeaderColumns.
 */
#include "support/collection.h"

#include <iconv.h>

#include <cstdio>
#include <stdexcept>

namespace testsupport {

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\r\n";
  return all;
}

std::string SampleConfig(const std::vector<std::string>& descriptions, const std::string& folder) {
  std::vector<std::string> lines = {std::to_string(descriptions.size())};
  lines.insert(lines.end(), descriptions.begin(), descriptions.end());
  for (const char* rest :
       {"", "Example Software Library", "Daily update", "@X09", "@X0C", "@X0E", "@X0F", "@X0A"}) {
    lines.push_back(rest);
  }
  // The empty first entry of the fixed lines holds the place for folder: with two descriptions,
  // lines[0] is "2", 1 and 2 are the descriptions, and 3 becomes folder.
  lines[descriptions.size() + 1] = folder;
  return CrLfLines(lines);
}

const std::vector<std::string>& SampleListing() {
  static const std::vector<std::string> kLines = {
      "ARCHIVE1.ZIP   123456 01-15-94  First sample archive",
      "                                continuation of the description",
      "%Remark line",
      "ARCHIVE2.ZIP     2048 01-16-94  Second sample archive",
  };
  return kLines;
}

std::string EntryLine(const std::string& name, long size) {
  char line[80];
  std::snprintf(line, sizeof line, "%-12.12s  %7ld 01-15-94  Sample entry", name.c_str(), size);
  return line;
}

std::vector<std::string> HeaderFileLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      // What follows the last pair is a line too, even if empty: "a\r\n" gives "a" and "".
      lines.push_back(bytes.substr(start));
      return lines;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
}

std::string HeaderColumns(const std::string& bytes, int line, int first, int last) {
  const std::vector<std::string> lines = HeaderFileLines(bytes);
  if (line < 1 || static_cast<std::size_t>(line) > lines.size()) return "";
  // Columns count from 1 and last is included: 3 to 5 is substr(2, 3). A short line gives fewer
  // characters, but substr throws when first is more than one past its end.
  return lines[static_cast<std::size_t>(line - 1)].substr(
      static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

std::string Cp437FromUtf8(const std::string& utf8) {
  iconv_t cd = iconv_open("CP437", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP437 in iconv");
  std::string in = utf8;
  // CP437 takes one byte a character and UTF-8 at least one, so the input's size is room enough.
  std::string out(in.size(), '\0');
  char* in_p = in.data();
  char* out_p = out.data();
  std::size_t in_left = in.size();
  std::size_t out_left = out.size();
  const std::size_t rc = iconv(cd, &in_p, &in_left, &out_p, &out_left);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) throw std::runtime_error("not convertible to CP437");
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace testsupport
