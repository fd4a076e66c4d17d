/*
 * Runs the job: it loads the configuration once, then takes each listing in turn through scan,
 * figures, composing and writing. Each step fills a part of ListingWork that a later one reads, so
 * their order is fixed. An optional watch is told as each step begins.
 */
#include "header/driver.h"

#include "header/writer.h"
#include "prims/console.h"

namespace {

void Begin(const ListingWatch* watch, ListingStep step) {
  if (watch != nullptr) watch->begin(watch->watcher, step);
}

}  // namespace

void UpdateListing(const HeaderConfig& config, int16_t n, host::FileSystem& files,
                   bool name_on_console, ListingWork& work, const ListingWatch* watch) {
  Begin(watch, ListingStep::kScan);
  ResetHeaderLines(work.header);
  const Text listing_file_name = ListingFileName(config, n);
  ScanListing(files, listing_file_name, work.totals, watch != nullptr ? &watch->lines : nullptr);
  Begin(watch, ListingStep::kFigures);
  MakeFigureText(files, work.totals, work.figures);
  Begin(watch, ListingStep::kCompose);
  ComposeHeader(config, n, work.totals, work.figures, work.header);
  Begin(watch, ListingStep::kWrite);
  WriteHeaderFile(files, JoinTexts(listing_file_name, kHeaderSuffix), work.header, name_on_console);
}

void UpdateAllHeaders() {
  ClearConsole();
  host::FileSystem& files = host::RealFileSystem();
  HeaderConfig config;
  LoadHeaderConfig(config, files);

  // Shared by all listings; every pass resets the header lines and sets the totals and figure
  // texts anew.
  ListingWork work;
  const int16_t last = config.DirectoryCount;
  // Listings count from 1, and a count of 0 writes no header.
  for (int16_t n = 1; n <= last; ++n) {
    UpdateListing(config, n, files, true, work);
  }
}
