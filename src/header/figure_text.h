// The figure texts of a header, made through the scratch file COUNT in the
// current folder: the file count through "##,###" and the kilobyte total
// through "###,###", each written as one line and read back.
#ifndef KVL71_HEADER_FIGURE_TEXT_H_
#define KVL71_HEADER_FIGURE_TEXT_H_

#include <string_view>

#include "header/scanner.h"
#include "host/file_system.h"
#include "prims/text.h"

/// The scratch file, in the current folder.
inline constexpr std::string_view kCountFileName = "COUNT";

struct FigureText {
  Text FilesText;
  Text KilobytesText;
};

/// Rewrites COUNT through `files` with the two figures of `totals` and reads
/// them back.
void MakeFigureText(host::FileSystem& files, const ListingTotals& totals, FigureText& figures);

#endif  // KVL71_HEADER_FIGURE_TEXT_H_
