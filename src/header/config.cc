/*
 * Reads the configuration lines into numbered slots and then picks each value out by its position,
 * which depends on the listing count in slot 1. The number texts made here serve both the header
 * box and the listing file names, so loading has to come before either use.
 */
#include "header/config.h"

#include "prims/number.h"
#include "prims/run.h"
#include "prims/textfile.h"

namespace {

// The listing scan and the COUNT file use channel 1 too, so it has to be closed again before they
// start.
constexpr ChannelNumber kConfigChannel = 1;

const Text& Slot(const HeaderConfig& config, int slot) {
  return config.ConfigLines.elements[static_cast<std::size_t>(slot)];
}

}  // namespace

// Drops the first character of the integer text, the place of the sign: " 12" has length 3, so two
// characters are taken from position 2, giving "12".
Text NumberText(int16_t n) {
  const Text digits = IntegerText(n);
  return MiddlePart(digits, 2, static_cast<int16_t>(TextLength(digits) - 1));
}

// No separator is added, so the folder line must end in its own: "LISTS/" and 7 give "LISTS/DIR7".
Text ListingFileName(const HeaderConfig& config, int16_t n) {
  return JoinTexts(JoinTexts(config.ListingFolder, "DIR"),
                   config.NumberTexts.elements[static_cast<std::size_t>(n)]);
}

void LoadHeaderConfig(HeaderConfig& config, host::FileSystem& files) {
  CreateTextTable(config.ConfigLines, kConfigLineSlots);
  OpenForInput(files, kConfigChannel, kConfigFileName);
  while (!AtEndOfFile(kConfigChannel)) {
    // Tested before the count goes up, so a 251st line stops the run before anything is stored
    // past slot 250.
    if (config.ConfigLineCount == kConfigLineSlots) {
      RaiseFatalError(ErrorCode::SubscriptOutOfRange);
    }
    ++config.ConfigLineCount;
    ReadLineInto(kConfigChannel, config.ConfigLines.elements[config.ConfigLineCount]);
  }
  CloseAllChannels();

  const int16_t count = RoundToInteger16(ParseNumber(Slot(config, 1)));
  config.DirectoryCount = count;
  // The last colour code sits in slot count + 9, so 241 is the largest count that stays within the
  // 250 slots.
  if (count > kMaxDirectoryCount) {
    RaiseFatalError(ErrorCode::SubscriptOutOfRange);
  }
  if (count >= 0) {
    AssignText(config.ListingFolder, Slot(config, count + 2));
    AssignText(config.TitleText, Slot(config, count + 3));
    AssignText(config.SubtitleText, Slot(config, count + 4));
  }
  CreateTextTable(config.NumberTexts, count);
  CreateTextTable(config.Descriptions, count);
  for (int16_t n = 1; n <= count; ++n) {
    AssignText(config.NumberTexts.elements[n], NumberText(n));
    AssignText(config.Descriptions.elements[n], Slot(config, n + 1));
  }
  // The order here is the order of the lines in the file. With 3 listings the colours come from
  // slots 8 to 12.
  Text* const colours[] = {&config.FrameColour, &config.OrnamentColour, &config.TitleColour,
                           &config.ValueColour, &config.LabelColour};
  int slot = count + 5;
  for (Text* colour : colours) {
    AssignText(*colour, LeftPart(Slot(config, slot++), 4));
  }
}
