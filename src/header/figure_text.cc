#include "header/figure_text.h"

#include "prims/picture.h"
#include "prims/textfile.h"

namespace {
constexpr ChannelNumber kCountChannel = 1;
constexpr const char* kCountFileName = "COUNT";
}  // namespace

void MakeFigureText(const ListingTotals& totals, FigureText& figures) {
  OpenForOutput(kCountChannel, kCountFileName);
  WriteText(kCountChannel, FormatFigure(totals.FileCount, "##,###"));
  WriteLineEnd(kCountChannel);
  WriteText(kCountChannel, FormatFigure(totals.KilobyteTotal, "###,###"));
  WriteLineEnd(kCountChannel);
  CloseChannel(kCountChannel);

  OpenForInput(kCountChannel, kCountFileName);
  ReadLineInto(kCountChannel, figures.FilesText);
  ReadLineInto(kCountChannel, figures.KilobytesText);
  CloseChannel(kCountChannel);
}
