/*
 * Formats the two totals, writes them to the scratch file and reads them back as the texts the
 * composer overlays. The lines carry no names, so the reads must follow the order of the writes.
 */
#include "header/figure_text.h"

#include "prims/picture.h"
#include "prims/textfile.h"

namespace {
constexpr ChannelNumber kCountChannel = 1;

// The file count and the kilobyte total through their pictures.
Text FilesFigure(const ListingTotals& totals) { return FormatFigure(totals.FileCount, "##,###"); }

// The picture's seven positions match the seven columns of the K-Bytes cell.
Text KilobytesFigure(const ListingTotals& totals) {
  return FormatFigure(totals.KilobyteTotal, "###,###");
}
}  // namespace
void MakeFigureText(host::FileSystem& files, const ListingTotals& totals, FigureText& figures) {
  OpenForOutput(files, kCountChannel, kCountFileName);
  WriteText(kCountChannel, FilesFigure(totals));
  WriteLineEnd(kCountChannel);
  WriteText(kCountChannel, KilobytesFigure(totals));
  WriteLineEnd(kCountChannel);
  // The same channel is opened for reading next, so the output has to be closed first.
  CloseChannel(kCountChannel);

  OpenForInput(files, kCountChannel, kCountFileName);
  ReadLineInto(kCountChannel, figures.FilesText);
  ReadLineInto(kCountChannel, figures.KilobytesText);
  CloseChannel(kCountChannel);
}
