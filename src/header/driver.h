// The run driver: the whole control flow of the header job, and the steps of
// one listing, which kvl71 --check takes as well.
#ifndef KVL71_HEADER_DRIVER_H_
#define KVL71_HEADER_DRIVER_H_

#include <cstdint>

#include "header/composer.h"
#include "header/config.h"
#include "header/figure_text.h"
#include "header/scanner.h"
#include "host/file_system.h"

/// Clears the console, loads KVL.CFG and writes the header of every listing
/// it names; returns with every file closed. A failure raises its fatal
/// error (prims/run.h) and stops it where it is.
void UpdateAllHeaders();

/// The steps of one listing, in their order.
enum class ListingStep { kScan, kFigures, kCompose, kWrite };

/// Code that follows the steps of a listing (kvl71 --check does): told as
/// each step begins, and shown every line the scan reads.
struct ListingWatch {
  void (*begin)(void* watcher, ListingStep step);
  void* watcher;
  LineWatch lines;
};

/// What the steps of a listing make.
struct ListingWork {
  ListingTotals totals;
  FigureText figures;
  HeaderLines header;
};

/// The steps of listing n through `files`: resets the header lines, scans
/// the listing, makes its figure texts through COUNT, composes the header
/// and writes it, naming it on the console when `name_on_console` is set.
void UpdateListing(const HeaderConfig& config, int16_t n, host::FileSystem& files,
                   bool name_on_console, ListingWork& work, const ListingWatch* watch = nullptr);

#endif  // KVL71_HEADER_DRIVER_H_
