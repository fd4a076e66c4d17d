// The listing scanner. A listing holds one line per file entry, mixed with
// lines that are skipped: the empty line, a line whose first character is
// "%", and a line whose first character is a blank (a tab does not count).
// Every other line is an entry: it is counted, and the number in its columns
// 15 to 21 (the size field) is added to the byte total.
#ifndef KVL71_HEADER_SCANNER_H_
#define KVL71_HEADER_SCANNER_H_

#include <cstdint>
#include <string_view>

#include "host/file_system.h"
#include "prims/number.h"
#include "prims/textfile.h"

struct ListingTotals {
  Figure FileCount = 0;
  Figure ByteTotal = 0;
  Figure KilobyteTotal = 0;
};

/// True when a listing line is an entry line.
bool IsEntryLine(std::string_view line) noexcept;

/// The size field of an entry line: columns 15 to 21, fewer or none when
/// the line is shorter.
std::string_view SizeField(std::string_view line);

/// Code that sees every line a scan reads, with the LF bytes it holds, right
/// after the scan took it in (kvl71 --check looks at the lines so). `plain`
/// is the size of an entry line whose size field the scan read as a plain
/// number, null for any other line, so that the common line is not read
/// twice.
struct LineWatch {
  void (*see)(void* watcher, const TextLine& line, const uint32_t* plain);
  void* watcher;
};

/// Reads the listing on channel 1 through `files` and sets `totals` to its
/// entries: the file count, the byte total and the kilobyte total (kilobytes
/// of 1000 bytes, half a kilobyte rounded up). The totals are those of adding
/// each entry's 1 and size, one line after another, to figures that start at
/// 0. A watch sees each line.
void ScanListing(host::FileSystem& files, std::string_view listing_file_name, ListingTotals& totals,
                 const LineWatch* watch = nullptr);

#endif  // KVL71_HEADER_SCANNER_H_
