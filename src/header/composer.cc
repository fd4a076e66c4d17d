/*
 * Builds the seven template lines of the header box and writes one listing's texts and colour
 * codes over them at fixed columns. The template is made once and kept. ResetHeaderLines copies it
 * into the caller's lines, and ComposeHeader then walks one table of overlays, taking the text for
 * each from the configuration, the totals, the figure texts or the date. The reset has to come
 * first for each listing, since composing only writes over what the lines already hold. The two
 * cell readers work on lines that are already composed.
 */
#include "header/composer.h"

#include <string_view>

#include "prims/date_text.h"

namespace {

// Code page 437 line and block characters.
constexpr char kBlank = ' ';
constexpr char kTopLeft = '\xDA';
constexpr char kTopRight = '\xBF';
constexpr char kBottomLeft = '\xC0';
constexpr char kBottomRight = '\xD9';
constexpr char kHorizontal = '\xC4';
constexpr char kVertical = '\xB3';
constexpr char kTopTee = '\xC2';
constexpr char kBottomTee = '\xC1';
constexpr char kLeftTee = '\xC3';
constexpr char kRightTee = '\xB4';

constexpr std::string_view kOrnament = "\xDC\xDF\xDC\xDF\xDC\xDF\xDC\xDF\xDC";
constexpr std::string_view kResetCode = "@X07";

// A piece of a template line: `count` times the character, or the literal.
struct LinePiece {
  int count;
  char character;
  std::string_view literal = {};
};

// An empty literal selects the repeated character; otherwise count and character are ignored. So
// {4, kBlank} adds four blanks, and {0, 0, kOrnament} adds the ornament once.
std::string Expand(std::initializer_list<LinePiece> pieces) {
  std::string line;
  for (const LinePiece& piece : pieces) {
    if (piece.literal.empty()) {
      line.append(static_cast<std::size_t>(piece.count), piece.character);
    } else {
      line.append(piece.literal);
    }
  }
  return line;
}

std::string LeftWing() {
  return Expand({{4, kBlank}, {1, kVertical}, {5, kBlank}, {0, 0, kOrnament}, {5, kBlank}});
}

std::string RightWing() {
  return Expand({{5, kBlank}, {0, 0, kOrnament}, {5, kBlank}, {1, kVertical}, {4, kBlank}});
}

// clang-format off
std::array<std::string, kHeaderLineCount> BuildTemplate() {
  const std::string left = LeftWing();
  const std::string right = RightWing();
  return {
      Expand({{4, kBlank}, {1, kTopLeft}, {11, kHorizontal}, {1, kTopTee},
              {52, kHorizontal}, {1, kTopTee}, {11, kHorizontal}, {1, kTopRight},
              {4, kBlank}}),
      left + Expand({{1, kVertical}, {60, kBlank}, {1, kVertical}}) + right,
      left + Expand({{1, kLeftTee}, {52, kHorizontal}, {1, kRightTee}}) + right,
      left + Expand({{1, kVertical}, {5, kBlank}, {0, 0, "Directory"}, {50, kBlank},
                     {1, kVertical}}) + right,
      left + Expand({{1, kLeftTee}, {13, kHorizontal}, {1, kTopTee}, {17, kHorizontal},
                     {1, kTopTee}, {20, kHorizontal}, {1, kRightTee}}) + right,
      left + Expand({{1, kVertical}, {5, kBlank}, {0, 0, "Files"}, {15, kBlank},
                     {1, kVertical}, {5, kBlank}, {0, 0, "K-Bytes"}, {17, kBlank},
                     {1, kVertical}, {5, kBlank}, {0, 0, "Updated"}, {20, kBlank},
                     {1, kVertical}}) + right,
      Expand({{4, kBlank}, {1, kBottomLeft}, {11, kHorizontal}, {1, kBottomTee},
              {13, kHorizontal}, {1, kBottomTee}, {17, kHorizontal}, {1, kBottomTee},
              {20, kHorizontal}, {1, kBottomTee}, {11, kHorizontal}, {1, kBottomRight},
              {4, kBlank}}),
  };
}
// clang-format on

// What an overlay writes.
enum class Source {
  Title,
  Subtitle,
  Number,
  Description,
  Files,
  Kilobytes,
  Date,
  Frame,
  Reset,
  Ornament,
  Label,
  TitleColour,
  Value,
};

// Lines and columns both count from 1, while the array in HeaderLines counts from 0. A colour code
// takes 4 columns, and a text takes the width of its cell.
struct Overlay {
  int line;  // 1 .. 7
  int16_t column;
  int16_t width;
  Source source;
};

// The overlays in the order they are made: the texts first, then the
// colour codes. Only the value colour of the Files cell (columns 37-40)
// overlaps a text, the first character of the files figure.
// clang-format off
constexpr Overlay kOverlays[] = {
    {2, 31, kTitleCell, Source::Title}, {2, 67, kSubtitleCell, Source::Subtitle},
    {4, 41, 3, Source::Number},      {4, 49, kDescriptionCell, Source::Description},
    {6, 40, 6, Source::Files},       {6, 69, 7, Source::Kilobytes},
    {6, 99, 10, Source::Date},       {1, 1, 4, Source::Frame},
    {1, 83, 4, Source::Reset},       {2, 1, 4, Source::Frame},
    {2, 21, 4, Source::Frame},       {2, 82, 4, Source::Frame},
    {2, 102, 4, Source::Frame},      {2, 107, 4, Source::Reset},
    {3, 1, 4, Source::Frame},        {3, 21, 4, Source::Frame},
    {3, 94, 4, Source::Frame},       {3, 99, 4, Source::Reset},
    {4, 1, 4, Source::Frame},        {4, 21, 4, Source::Frame},
    {4, 86, 4, Source::Frame},       {4, 106, 4, Source::Frame},
    {4, 111, 4, Source::Reset},      {5, 1, 4, Source::Frame},
    {5, 21, 4, Source::Frame},       {5, 94, 4, Source::Frame},
    {5, 99, 4, Source::Reset},       {6, 21, 4, Source::Frame},
    {6, 1, 4, Source::Frame},        {6, 47, 4, Source::Frame},
    {6, 77, 4, Source::Frame},       {6, 110, 4, Source::Frame},
    {6, 130, 4, Source::Frame},      {6, 135, 4, Source::Reset},
    {7, 1, 4, Source::Frame},        {7, 83, 4, Source::Reset},
    {2, 7, 4, Source::Ornament},     {2, 88, 4, Source::Ornament},
    {3, 7, 4, Source::Ornament},     {3, 80, 4, Source::Ornament},
    {4, 7, 4, Source::Ornament},     {4, 92, 4, Source::Ornament},
    {5, 7, 4, Source::Ornament},     {5, 80, 4, Source::Ornament},
    {6, 7, 4, Source::Ornament},     {6, 116, 4, Source::Ornament},
    {4, 27, 4, Source::Label},       {6, 27, 4, Source::Label},
    {6, 53, 4, Source::Label},       {6, 83, 4, Source::Label},
    {2, 27, 4, Source::TitleColour}, {4, 45, 4, Source::Value},
    {6, 37, 4, Source::Value},       {6, 64, 4, Source::Value},
    {6, 95, 4, Source::Value},
};
// clang-format on
static_assert(std::size(kOverlays) == 55);

}  // namespace

// The static is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::array<std::string, kHeaderLineCount>& HeaderTemplate() {
  static const std::array<std::string, kHeaderLineCount> kTemplate = BuildTemplate();
  return kTemplate;
}

// UpdateAllHeaders uses the same lines for every listing, so without this copy a header would be
// composed over the previous listing's texts.
void ResetHeaderLines(HeaderLines& header) {
  for (int k = 0; k < kHeaderLineCount; ++k) {
    AssignText(header.lines[static_cast<std::size_t>(k)],
               HeaderTemplate()[static_cast<std::size_t>(k)]);
  }
}

// The result has to suit a six-column overlay whose first column is lost to the value colour. For
// 12345 files the text is a blank and "12345", so all five digits stay visible; "12,345" would
// fill all six positions and lose its leading 1.
Text FilesCellText(Figure file_count, const Text& files_text) {
  if (file_count < 10000) return files_text;
  if (file_count < 100000) {
    // std::to_string puts no blank before the digits, so one is joined on to keep the first digit
    // out of column 40.
    return JoinTexts(" ", std::to_string(static_cast<long>(file_count)));
  }
  return Text(" *****");
}

// The two figure cells lie in the sixth line: Files in columns 41 to 45,
// K-Bytes in columns 69 to 75.
std::string_view FilesCell(const HeaderLines& header) { return MiddleView(header.lines[5], 41, 5); }

std::string_view KilobytesCell(const HeaderLines& header) {
  return MiddleView(header.lines[5], 69, 7);
}

// Needs a loaded configuration, freshly reset lines and an n from 1 to DirectoryCount, because n
// indexes the number texts and descriptions directly.
void ComposeHeader(const HeaderConfig& config, int16_t n, const ListingTotals& totals,
                   const FigureText& figures, HeaderLines& header) {
  const auto entry = static_cast<std::size_t>(n);
  // Held outside the loop because the overlay's source only views this text.
  const Text files_cell = FilesCellText(totals.FileCount, figures.FilesText);
  for (const Overlay& overlay : kOverlays) {
    // Declared ahead of the switch so that the date text is still alive when OverlayText reads it
    // through source.
    Text date;
    std::string_view source;
    switch (overlay.source) {
      case Source::Title: source = config.TitleText; break;
      case Source::Subtitle: source = config.SubtitleText; break;
      case Source::Number: source = config.NumberTexts.elements[entry]; break;
      case Source::Description: source = config.Descriptions.elements[entry]; break;
      case Source::Files: source = files_cell; break;
      case Source::Kilobytes: source = figures.KilobytesText; break;
      case Source::Date:
        date = DateText();
        source = date;
        break;
      case Source::Frame: source = config.FrameColour; break;
      case Source::Reset: source = kResetCode; break;
      case Source::Ornament: source = config.OrnamentColour; break;
      case Source::Label: source = config.LabelColour; break;
      case Source::TitleColour: source = config.TitleColour; break;
      case Source::Value: source = config.ValueColour; break;
    }
    // The entry {6, 99, 10, Source::Date}, for example, goes to lines[5], columns 99 to 108.
    OverlayText(header.lines[static_cast<std::size_t>(overlay.line - 1)], overlay.column,
                overlay.width, source);
  }
}
