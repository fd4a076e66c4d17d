// The header composer. A header is seven lines of code page 437: a box drawn
// with line characters, flanked by block ornaments, showing the title row,
// the directory number and description, and the cells Files, K-Bytes and
// Updated. Each line starts as its template; texts and four-character colour
// codes are then overlaid at fixed columns, which never changes a line's
// length (86, 110, 102, 114, 102, 138 and 86 characters).
#ifndef KVL71_HEADER_COMPOSER_H_
#define KVL71_HEADER_COMPOSER_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "header/config.h"
#include "header/figure_text.h"
#include "header/scanner.h"
#include "prims/text.h"

inline constexpr int kHeaderLineCount = 7;

/// The widths of the cells that show texts of KVL.CFG as they stand, cut
/// to the cell: the title, the subtitle and a listing's description.
inline constexpr int16_t kTitleCell = 34;
inline constexpr int16_t kSubtitleCell = 14;
inline constexpr int16_t kDescriptionCell = 36;

/// The seven template lines.
const std::array<std::string, kHeaderLineCount>& HeaderTemplate();

struct HeaderLines {
  std::array<Text, kHeaderLineCount> lines;
};

/// Makes every header line a fresh copy of its template line.
void ResetHeaderLines(HeaderLines& header);

/// The text placed in the Files cell. Below 10,000 files it is the figure
/// text itself; the cell has five visible positions, so 10,000 to 99,999
/// files show as their five digits without the comma, and 100,000 or more
/// as "*****".
Text FilesCellText(Figure file_count, const Text& files_text);

/// The Files cell of composed header lines as the header shows it: the five
/// positions of columns 41 to 45 of line 6.
std::string_view FilesCell(const HeaderLines& header);

/// The K-Bytes cell: the seven positions of columns 69 to 75 of line 6.
std::string_view KilobytesCell(const HeaderLines& header);

/// Overlays the texts of listing n, the date of the day and the colour
/// codes into the header lines, in their fixed order.
void ComposeHeader(const HeaderConfig& config, int16_t n, const ListingTotals& totals,
                   const FigureText& figures, HeaderLines& header);

#endif  // KVL71_HEADER_COMPOSER_H_
