// kvl71 --check, the configuration part: KVL.CFG value by value with its
// line number, the warnings on its lines (LF line ends, the count line, the
// lines a count leaves missing or unused, the folder line, the colour codes,
// texts in UTF-8 or longer than their cells), and the detail of a problem
// that KVL.CFG itself ends the run with.
#include <string>
#include <string_view>
#include <vector>

#include "header/check_rules.h"
#include "header/checker.h"
#include "header/composer.h"

namespace check_internal {

// Builds the detail from what the loader had put in config_ before it stopped. Run hands it to
// AddProblem as the detail of the KVL.CFG problem.
std::string Checker::ConfigProblemDetail(int status) const {
  const auto code = static_cast<ErrorCode>(status);
  const int count = config_.DirectoryCount;
  // One error code has three causes, told apart by the count: too high, below 0, or, with a count
  // in range, more lines than there are slots.
  if (code == ErrorCode::SubscriptOutOfRange) {
    if (count > kMaxDirectoryCount) {
      return "line 1 gives " + std::to_string(count) + " listings, more than " +
             std::to_string(kMaxDirectoryCount);
    }
    if (count < 0) return "line 1 gives " + std::to_string(count) + " listings, below 0";
    return "more than " + std::to_string(kConfigLineSlots) + " lines";
  }
  if (code == ErrorCode::Overflow || code == ErrorCode::TypeMismatch) {
    return "line 1: " + ShownText(Slot(1));
  }
  // ConfigLineCount stops at the last line taken, so the line that did not fit is the next one.
  if (code == ErrorCode::OutOfStringSpace) {
    return "line " + std::to_string(config_.ConfigLineCount + 1) +
           " does not fit in the text space";
  }
  // An empty detail lets AddProblem fall back on its own explanations.
  return {};
}

void Checker::DescribeConfig() {
  const int count = config_.DirectoryCount;
  const std::string file(kConfigFileName);
  std::vector<std::string>& items = findings_.config_items;
  // Pads with blanks so that labels start at column 10 and values at column 27, counted from 0; a
  // longer label would be cut by the second resize.
  auto item = [&](int line, std::string_view label, const std::string& value) {
    std::string text = "line " + std::to_string(line);
    text.resize(10, ' ');
    text += label;
    text.resize(27, ' ');
    items.push_back(text + value);
  };
  item(1, "listings", std::to_string(count));
  // Must stay the second item: Run appends the folder found to config_items[1].
  item(count + 2, "folder", ShownText(config_.ListingFolder));
  item(count + 3, "title", ShownText(config_.TitleText));
  item(count + 4, "subtitle", ShownText(config_.SubtitleText));
  const std::string_view kColourRoles[] = {"frame colour", "ornament colour", "title colour",
                                           "value colour", "label colour"};
  // Same order as kColourRoles and as the lines from count + 5 on; both loops below pair the three
  // by index.
  const Text* const colours[] = {&config_.FrameColour, &config_.OrnamentColour,
                                 &config_.TitleColour, &config_.ValueColour, &config_.LabelColour};
  for (int k = 0; k < 5; ++k) item(count + 5 + k, kColourRoles[k], ShownText(*colours[k]));

  // Warnings on the configuration, in the order of its lines.
  Tally line_feeds;
  for (int line = 1; line <= config_.ConfigLineCount; ++line) {
    const std::size_t feeds = LineFeedsIn(Slot(line));
    if (feeds > 0) line_feeds.Add(line, static_cast<long>(feeds));
  }
  AddLineFeeds(file, line_feeds, findings_.config_path);
  if (count == 0) {
    AddWarning(file, 1, "line 1 gives 0 listings: the run does nothing");
  } else if (!IsPlainWholeNumber(Slot(1))) {
    AddWarning(file, 1,
               "line 1 is not a plain whole number: " + ShownText(Slot(1)) + " is read as " +
                   std::to_string(count));
  }
  // The count line, one line per listing, three texts and five colours: 3 listings take 12 lines.
  const int needed = count + 9;
  // A line 1 that gives too few listings moves every later value up onto
  // the lines before it: the colour codes then stand where the last lines
  // are, past where the count puts them.
  const int shift = config_.ConfigLineCount - needed;
  if (count >= 0 && shift > 0) {
    // Only the first four characters count here, so a code with a blank after it still marks its
    // place.
    auto colours_at = [&](int first) {
      for (int line = first; line < first + 5; ++line) {
        if (!IsColourCodeForm(std::string_view(Slot(line)).substr(0, 4))) return false;
      }
      return true;
    };
    // Codes already standing where the count puts them mean that the surplus lines are merely
    // extra, not a shift.
    if (colours_at(count + 5 + shift) && !colours_at(count + 5)) {
      AddWarning(file, 1,
                 "line 1 gives " + Plural(count, "listing", "listings") +
                     ", but the colour codes stand at lines " + std::to_string(count + 5 + shift) +
                     " to " + std::to_string(count + 9 + shift) + ", where " +
                     std::to_string(count + shift) +
                     " listings put them: line 1 is the likely cause of the shifted values");
    }
  }
  if (config_.ConfigLineCount < needed) {
    AddWarning(
        file, config_.ConfigLineCount + 1,
        Plural(config_.ConfigLineCount, "line", "lines") + " where " + std::to_string(count) +
            " listings take " + std::to_string(needed) + ": the " +
            Plural(needed - config_.ConfigLineCount, "missing line reads", "missing lines read") +
            " as empty");
  } else if (config_.ConfigLineCount > needed) {
    AddWarning(file, needed + 1,
               Plural(config_.ConfigLineCount, "line", "lines") + " where " +
                   std::to_string(count) + " listings take " + std::to_string(needed) +
                   ": the last " +
                   (config_.ConfigLineCount - needed == 1
                        ? std::string("line is")
                        : std::to_string(config_.ConfigLineCount - needed) + " lines are") +
                   " not used");
  }
  // An empty folder line gets no warning, and the test for it must come before back(), which needs
  // at least one character.
  const std::string_view folder = config_.ListingFolder;
  if (!folder.empty() && folder.back() == ' ') {
    AddWarning(file, count + 2,
               "the folder line ends with a blank, which becomes part of the names");
  } else if (!folder.empty() && folder.back() != '\\' && folder.back() != '/' &&
             folder.back() != ':') {
    AddWarning(file, count + 2,
               "the folder line has no backslash at its end: \"DIR\" is joined to its last "
               "name");
  }
  for (int k = 0; k < 5; ++k) {
    const std::string_view code = *colours[k];
    const std::string role(kColourRoles[k]);
    // A blank at the end is told alone, without a look at the form, so each colour gets at most
    // one warning.
    if (!code.empty() && code.back() == ' ') {
      AddWarning(file, count + 5 + k, "the " + role + " ends with a blank");
    } else if (!IsColourCodeForm(code)) {
      AddWarning(
          file, count + 5 + k,
          "the " + role + " " + ShownText(code) + " is not \"@X\" and two hexadecimal digits");
    }
  }
  // The texts the header shows, with the cell each is cut to.
  Tally utf8, cut;
  // Lengths are in bytes, and a text that exactly fills its cell is not cut. One line can enter
  // both tallies.
  auto look_at_text = [&](int line, std::size_t cell) {
    const std::string_view text = Slot(line);
    if (HoldsUtf8(text)) utf8.Add(line);
    if (text.size() > cell) cut.Add(line);
  };
  // Description n stands on line n + 1, after the count line.
  for (int n = 1; n <= count; ++n) look_at_text(n + 1, kDescriptionCell);
  look_at_text(count + 3, kTitleCell);
  look_at_text(count + 4, kSubtitleCell);
  AddTally(file, utf8, "text holds", "texts hold",
           "UTF-8 sequences, which the header shows as code page 437 characters");
  AddTally(file, cut, "text is", "texts are", "longer than its cell and will be cut");
}

}  // namespace check_internal
