// The header composer: the template and the overlays, in memory.
#include "header/composer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prims/date_text.h"

namespace {

// Checks the seven header lines byte by byte: a fixture is filled with configuration and figures,
// composed for a fixed day, then read back by position. Configure has to run before Compose, which
// reads the tables, colours and figures it sets. Positions in the checks are zero-based byte
// offsets, one byte to a column, and the four-byte @X colour codes count towards them. The
// template itself serves as the reference for whatever an overlay must leave alone.
host::LocalDate SampleDay() { return {1994, 3, 15}; }

const std::vector<std::size_t> kLineLengths = {86, 110, 102, 114, 102, 138, 86};

struct Fixture {
  HeaderConfig config;
  ListingTotals totals;
  FigureText figures;
  HeaderLines header;
};

// The colours go in the order frame, ornament, title, value, label. Five are read by index, so a
// shorter vector would be read past its end.
void Configure(Fixture& f, const std::vector<std::string>& colours, const std::string& title,
               const std::string& description) {
  CreateTextTable(f.config.NumberTexts, 12);
  CreateTextTable(f.config.Descriptions, 12);
  for (int16_t n = 1; n <= 12; ++n) {
    AssignText(f.config.NumberTexts.elements[n], NumberText(n));
    AssignText(f.config.Descriptions.elements[n], description);
  }
  AssignText(f.config.TitleText, title);
  AssignText(f.config.SubtitleText, "Subtitle text that is long");
  Text* const slots[] = {&f.config.FrameColour, &f.config.OrnamentColour, &f.config.TitleColour,
                         &f.config.ValueColour, &f.config.LabelColour};
  for (std::size_t i = 0; i < 5; ++i) AssignText(*slots[i], colours[i]);
  // Both figures come already padded to their cells, six positions for files and seven for
  // kilobytes.
  AssignText(f.figures.FilesText, "     2");
  AssignText(f.figures.KilobytesText, "    126");
  f.totals.FileCount = 2;
}

// Composes listing n from fresh template lines on 03-15-1994.
void Compose(Fixture& f, int16_t n) {
  ResetHeaderLines(f.header);
  SetDateSource(&SampleDay);
  ComposeHeader(f.config, n, f.totals, f.figures, f.header);
  // The date source lies outside the fixture, so it is taken back here; left set, it would outlast
  // this composition.
  SetDateSource(nullptr);
}

// Takes k from 1 to 7, as the lines are numbered, hence the k - 1.
std::string Line(const Fixture& f, int k) { return std::string(f.header.lines[k - 1].view()); }

TEST(Composer, TemplateLinesHaveTheirLengthsAndFrame) {
  const auto& lines = HeaderTemplate();
  for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(lines[k].size(), kLineLengths[k]) << k + 1;
  EXPECT_EQ(lines[0].substr(0, 6), "    \xDA\xC4");
  EXPECT_EQ(lines[3].substr(30, 9), "Directory");
  EXPECT_EQ(lines[5].substr(56, 7), "K-Bytes");
  EXPECT_EQ(lines[5].substr(86, 7), "Updated");
  EXPECT_EQ(lines[1].substr(10, 9), "\xDC\xDF\xDC\xDF\xDC\xDF\xDC\xDF\xDC");
}

// Every text here is too long, too short or empty for its place. The title fills offsets 30 to 63
// and must stop there, leaving the two blanks at 64. The eight-character frame colour is cut to
// its first code.
TEST(Composer, LengthsNeverChangeWhateverTheTexts) {
  Fixture f;
  Configure(f, {"@X09@X09", "", "@X0", "@X0F", "@X0A"}, std::string(200, 'T'),
            std::string(200, 'D'));
  Compose(f, 12);
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(Line(f, k).size(), kLineLengths[k - 1]) << k;
  EXPECT_EQ(Line(f, 2).substr(30, 34), std::string(34, 'T'));
  EXPECT_EQ(Line(f, 2).substr(64, 2), "  ");
  EXPECT_EQ(Line(f, 4).substr(48, 36), std::string(36, 'D'));
  EXPECT_EQ(Line(f, 4).substr(40, 3), "12 ");
  // A three-character code fills three of its four positions; an empty one none.
  EXPECT_EQ(Line(f, 2).substr(26, 4), "@X0 ");
  EXPECT_EQ(Line(f, 2).substr(6, 4), "    ");
  EXPECT_EQ(Line(f, 1).substr(0, 4), "@X09");
}

// A text longer than its cell shows its first characters up to the cell's
// last column, and the column after it keeps what the template has there.
TEST(Composer, EachTextShowsOnlyWhatItsCellHolds) {
  Fixture f;
  Configure(f, {"@X09", "@X0C", "@X0E", "@X0F", "@X0A"}, std::string(40, 'T'),
            std::string(40, 'D'));
  AssignText(f.figures.KilobytesText, "%999,999,500");  // the overflow form
  Compose(f, 1);
  struct Cell {
    int line;
    std::size_t first;  // index of the cell's first column
    std::string shown;
  };
  for (const Cell& c : std::vector<Cell>{{2, 30, std::string(34, 'T')},
                                         {2, 66, "Subtitle text "},
                                         {4, 48, std::string(36, 'D')},
                                         {6, 68, "%999,99"}}) {
    SCOPED_TRACE(c.shown);
    const std::string line = Line(f, c.line);
    EXPECT_EQ(line.substr(c.first, c.shown.size()), c.shown);
    // The first offset past the cell: for the title 30 + 34 = 64. A text running one column over
    // would change the byte compared here.
    const std::size_t after = c.first + c.shown.size();
    EXPECT_EQ(line[after], HeaderTemplate()[static_cast<std::size_t>(c.line - 1)][after]);
  }
}

TEST(Composer, EmptyColourLinesLeaveOnlyTheResetCodes) {
  Fixture f;
  Configure(f, {"", "", "", "", ""}, "Title", "Description");
  Compose(f, 1);
  for (int k = 1; k <= 7; ++k) {
    const std::string line = Line(f, k);
    EXPECT_EQ(line.substr(0, 4), "    ") << k;
    EXPECT_EQ(line.substr(line.size() - 4), "@X07") << k;
    // The first @X found must already be the closing one, so no other code is left anywhere in the
    // line.
    EXPECT_EQ(line.find("@X", 0), line.size() - 4) << k;
  }
  EXPECT_EQ(Line(f, 6).substr(98, 10), "03-15-1994");
  EXPECT_EQ(Line(f, 6).substr(39, 6), "     2");
}

// Composing first fills the lines with overlays, so the reset has something to undo; a composition
// that wrote into the template itself would fail here too.
TEST(Composer, EveryListingStartsFromTheUnchangedTemplate) {
  Fixture f;
  Configure(f, {"@X09", "@X0C", "@X0E", "@X0F", "@X0A"}, "Long title of the first listing",
            "First");
  Compose(f, 1);
  ResetHeaderLines(f.header);
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(Line(f, k), HeaderTemplate()[k - 1]) << k;
}

TEST(Composer, FilesCellKeepsLargeCountsInFivePositions) {
  struct Case {
    Figure count;
    const char* picture_text;
    const char* cell;
  };
  // The cell is six positions wide. At 9999 the picture text fits behind a blank and is kept; from
  // 10000 the comma is dropped so that the blank stays; from 100000 five digits no longer hold the
  // count and stars replace it.
  const std::vector<Case> cases = {{9999, " 9,999", " 9,999"},
                                   {10000, "10,000", " 10000"},
                                   {99999, "99,999", " 99999"},
                                   {100000, "%100,000", " *****"},
                                   {123456789, "% 12346D+04", " *****"}};
  for (const Case& c : cases) {
    EXPECT_EQ(FilesCellText(c.count, Text(c.picture_text)).view(), c.cell) << c.count;
  }
}

}  // namespace
