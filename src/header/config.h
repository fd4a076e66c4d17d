// KVL.CFG, the configuration, read from the current folder. Its lines are
// positional; with N listings:
//   1          the number of listings N
//   2 .. N+1   the description of listing 1 .. N
//   N+2        the listing folder, put in front of "DIR" as it stands
//   N+3, N+4   the title and the subtitle of the header box
//   N+5 .. N+9 the frame, ornament, title, value and label colour codes
//              (the first four characters of each line)
// At most 250 lines are held; a 251st, or N above 241, ends the run with 9.
#ifndef KVL71_HEADER_CONFIG_H_
#define KVL71_HEADER_CONFIG_H_

#include <cstdint>
#include <string_view>

#include "host/file_system.h"
#include "prims/text.h"
#include "prims/text_table.h"

/// The configuration's name, in the current folder.
inline constexpr std::string_view kConfigFileName = "KVL.CFG";

inline constexpr int16_t kConfigLineSlots = 250;
inline constexpr int16_t kMaxDirectoryCount = kConfigLineSlots - 9;

struct HeaderConfig {
  TextTable ConfigLines;  // slots 1 .. 250; slot 0 is not used
  int16_t ConfigLineCount = 0;
  int16_t DirectoryCount = 0;
  Text ListingFolder;
  Text TitleText;
  Text SubtitleText;
  TextTable NumberTexts;   // entries 1 .. DirectoryCount
  TextTable Descriptions;  // entries 1 .. DirectoryCount
  Text FrameColour;
  Text OrnamentColour;
  Text TitleColour;
  Text ValueColour;
  Text LabelColour;
};

/// Reads KVL.CFG on channel 1 through `files` and derives every value of
/// `config`.
void LoadHeaderConfig(HeaderConfig& config, host::FileSystem& files);

/// The number text of listing n: its digits without sign or blank ("7").
Text NumberText(int16_t n);

/// The name of listing n: the listing folder, "DIR" and its number text.
Text ListingFileName(const HeaderConfig& config, int16_t n);

#endif  // KVL71_HEADER_CONFIG_H_
