#include "header/driver.h"

#include "header/composer.h"
#include "header/config.h"
#include "header/figure_text.h"
#include "header/scanner.h"
#include "header/writer.h"
#include "prims/console.h"

void UpdateAllHeaders() {
  ClearConsole();
  HeaderConfig config;
  LoadHeaderConfig(config);

  ListingTotals totals;
  FigureText figures;
  HeaderLines header;
  const int16_t last = config.DirectoryCount;
  for (int16_t n = 1; n <= last; ++n) {
    ResetHeaderLines(header);
    const Text listing_file_name = ListingFileName(config, n);
    ScanListing(listing_file_name, totals);
    MakeFigureText(totals, figures);
    ComposeHeader(config, n, totals, figures, header);
    WriteHeaderFile(JoinTexts(listing_file_name, kHeaderSuffix), header);
    totals = ListingTotals{};
  }
}
