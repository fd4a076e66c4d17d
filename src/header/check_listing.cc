// kvl71 --check, the listing part: each listing is checked by the run's own
// steps (UpdateListing), through a file system that reads as the run does
// and stands in for COUNT and the header, so that the figures, the text
// space and the rights of new files meet the run's rules. Where a step fails
// tells what the problem names: the listing, COUNT or the header; the lines
// the scan reads and the composed cells give the warnings.
#include <cstdint>
#include <string>

#include "header/check_rules.h"
#include "header/checker.h"
#include "header/composer.h"
#include "header/figure_text.h"
#include "header/scanner.h"
#include "header/writer.h"
#include "prims/errors.h"

namespace check_internal {
namespace {

// Takes in a line the scan read (the watch's `see`).
void SeeListingLine(void* watcher, const TextLine& read, const uint32_t* plain) {
  ListingLines& watch = *static_cast<ListingLines*>(watcher);
  const std::string_view line = read.bytes;
  ++watch.lines;
  if (read.kept_line_feeds != 0) {
    watch.line_feeds.Add(watch.lines, static_cast<long>(read.kept_line_feeds));
  }
  if (!IsEntryLine(line)) return;
  if (BeginsWithControl(line)) watch.control_starts.Add(watch.lines);
  const SizeFieldReading reading =
      plain != nullptr ? ReadingOfPlainSizeField(line, *plain) : ReadingOfSizeField(line);
  switch (reading) {
    case SizeFieldReading::kNumber: break;
    case SizeFieldReading::kCutBySeparator: watch.separators.Add(watch.lines); break;
    case SizeFieldReading::kNoNumber: watch.no_numbers.Add(watch.lines); break;
    case SizeFieldReading::kRunsOnPastField:
      if (watch.runs_on.count == 0) watch.run_on = RunOnSize(line);
      watch.runs_on.Add(watch.lines);
      break;
  }
}

}  // namespace

void Checker::CheckListing(int16_t n) {
  listing_ = n;
  row_ = ListingRow{};
  row_.number = n;
  row_.reached = findings_.problems.empty();
  row_.description = ShownText(config_.Descriptions.elements[static_cast<std::size_t>(n)]);
  const std::string where = "listing " + std::to_string(n);
  lines_ = ListingLines{};
  row_.name = std::string(config_.ListingFolder) + "DIR" +
              std::string(config_.NumberTexts.elements[static_cast<std::size_t>(n)]);
  const ListingWatch watch{BeginStep, this, {SeeListingLine, &lines_}};
  int refusal = 0;
  const int status =
      Attempt([&] { UpdateListing(config_, n, files_, false, work_, &watch); }, &refusal);
  request_ = files_.LastRequest();
  if (status == 0) {
    row_.header =
        request_.kind == host::EntryKind::kNone ? "header will be created" : "header exists";
    findings_.rows.push_back(std::move(row_));
    return;
  }
  const auto code = static_cast<ErrorCode>(status);
  const bool text_space = code == ErrorCode::OutOfStringSpace || code == ErrorCode::OutOfMemory;
  switch (step_) {
    case ListingStep::kScan: {
      row_.path = request_.path;
      // The text space that cannot hold the listing's name leaves it unnamed.
      if (code == ErrorCode::OutOfStringSpace && request_.path.empty()) row_.name.clear();
      // A listing that is no regular file is not read.
      if (const std::string said = NotRegularFile(request_); !said.empty()) {
        AddWarning(row_.name, 0, said);
        row_.cells = "not read (not a regular file)";
        break;
      }
      // A failure after a line was read, or one that only reading raises, is
      // at the line after the last one seen.
      const bool reading = lines_.lines > 0 || code == ErrorCode::Overflow ||
                           code == ErrorCode::TypeMismatch || code == ErrorCode::OutOfStringSpace;
      AddProblem(where, status, row_.name,
                 reading ? "at line " + std::to_string(lines_.lines + 1) : "", refusal);
      row_.cells = "not read: " + std::string(ErrorMessage(code));
      break;
    }
    case ListingStep::kFigures:
      // The figure texts that the text space cannot hold, once COUNT was
      // opened, are the listing's problem; any other is COUNT's.
      if (text_space && !request_.path.empty()) {
        request_ = {};
        AddProblem(where, status, row_.name);
        break;
      }
      AddProblem(where, status, kCountFileName, {}, refusal);
      row_.cells = "no figures: COUNT cannot be written";
      break;
    case ListingStep::kCompose: AddProblem(where, status, row_.name); break;
    case ListingStep::kWrite:
      // The header's name that the text space cannot hold is the listing's
      // problem.
      if (code == ErrorCode::OutOfStringSpace && request_.path.empty()) {
        AddProblem(where, status, row_.name);
        break;
      }
      AddProblem(where, status, row_.name + std::string(kHeaderSuffix), {}, refusal);
      break;
  }
  findings_.rows.push_back(std::move(row_));
}

void Checker::BeginStep(void* checker, ListingStep step) {
  static_cast<Checker*>(checker)->BeginStep(step);
}

void Checker::BeginStep(ListingStep step) {
  step_ = step;
  const std::string& name = row_.name;
  if (step == ListingStep::kFigures) {
    // The listing is read: its file, and the warnings on its lines.
    row_.path = files_.LastRequest().path;
    AddLineFeeds(name, lines_.line_feeds, row_.path);
    AddTally(name, lines_.control_starts, "entry line begins", "entry lines begin",
             "with a tab or another control character, not a blank: counted as entries");
    AddTally(name, lines_.separators, "entry line has", "entry lines have",
             "a thousands separator in the size field, which ends the size there (12,345 "
             "reads as 12)");
    AddTally(name, lines_.no_numbers, "entry line holds", "entry lines hold",
             "no number in the size field (columns 15 to 21): 0 bytes each");
    AddTally(name, lines_.runs_on, "entry line has", "entry lines have",
             "a size whose digits run on past column 21, where the size field ends (" +
                 lines_.run_on + ")");
  } else if (step == ListingStep::kWrite) {
    // The header is composed: its cells, as it shows them.
    const ListingTotals& totals = work_.totals;
    const HeaderLines& header = work_.header;
    row_.cells = "Files " + std::string(FilesCell(header)) + "  K-Bytes " +
                 std::string(KilobytesCell(header));
    if (totals.FileCount >= 10000) {
      AddWarning(name, 0,
                 "holds " + std::to_string(static_cast<long long>(totals.FileCount)) +
                     " entries: the Files cell shows " + ShownText(FilesCell(header)));
    }
    if (work_.figures.KilobytesText.size() > KilobytesCell(header).size()) {
      AddWarning(name, 0,
                 "totals " + ShownText(work_.figures.KilobytesText) +
                     " kilobytes, which the K-Bytes cell cannot show whole: it shows " +
                     ShownText(KilobytesCell(header)));
    }
  }
  files_.ForgetRequest();
}

}  // namespace check_internal
