#include "header/check.h"

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "header/check_report.h"
#include "header/check_rules.h"
#include "header/composer.h"
#include "header/config.h"
#include "header/driver.h"
#include "header/figure_text.h"
#include "header/scanner.h"
#include "header/writer.h"
#include "host/file_system.h"
#include "host/files.h"
#include "host/process.h"
#include "prims/errors.h"
#include "prims/file_name.h"
#include "prims/run.h"
#include "prims/text_space.h"
#include "prims/textfile.h"

namespace {

constexpr std::string_view kLineFeedWarning =
    "without a CR: a line ends only at a CR, so they are read as part of a line";
// The end of the line-feed warning: the command that mends the file.
constexpr std::string_view kLineFeedFix = "; to end every line with CR LF: unix2dos ";

// Cases of one kind in a file: the first line and how many.
struct Tally {
  long first = 0;
  long count = 0;
  void Add(long line, long n = 1) {
    if (count == 0) first = line;
    count += n;
  }
};

// What the check sees in the lines of a listing while the scanner reads it.
// It sees every line, so the common line costs it a few tests: the LF bytes
// a line holds are counted by the reading, which alone meets them.
struct ListingLines {
  long lines = 0;
  Tally line_feeds, control_starts, separators, no_numbers, runs_on;
  std::string run_on;  // the first size that runs on, as it reads
};

void SeeListingLine(void* watcher, const TextLine& read) {
  ListingLines& watch = *static_cast<ListingLines*>(watcher);
  const std::string_view line = read.bytes;
  ++watch.lines;
  if (read.kept_line_feeds != 0) {
    watch.line_feeds.Add(watch.lines, static_cast<long>(read.kept_line_feeds));
  }
  if (!IsEntryLine(line)) return;
  if (BeginsWithControl(line)) watch.control_starts.Add(watch.lines);
  switch (ReadingOfSizeField(line)) {
    case SizeFieldReading::kNumber: break;
    case SizeFieldReading::kCutBySeparator: watch.separators.Add(watch.lines); break;
    case SizeFieldReading::kNoNumber: watch.no_numbers.Add(watch.lines); break;
    case SizeFieldReading::kRunsOnPastField:
      if (watch.runs_on.count == 0) watch.run_on = RunOnSize(line);
      watch.runs_on.Add(watch.lines);
      break;
  }
}

// The warning on a file to read that is no regular file.
std::string NotRegularFile(host::EntryKind kind) {
  const bool fifo = kind == host::EntryKind::kFifo;
  return std::string("is not a regular file but ") + (fifo ? "a FIFO" : "a device or socket") +
         ": not read; a run " + (fifo ? "waits there for a writer" : "may never end there");
}

// Runs `step` as the run would; the number of the error it ends the run
// with, 0 when it completes. `*refusal`, where given, is the system's error
// number of the host's refusal that it ended with (0 when none).
template <typename Step>
int Attempt(Step&& step, int* refusal = nullptr) {
  const std::optional<FatalError> failure = FailureOf(step);
  if (refusal != nullptr) *refusal = failure ? failure->system_error : 0;
  if (!failure) return 0;
  CloseAllChannelsAfterFailure();
  return static_cast<int>(failure->code);
}

// The full name a name opens under; empty when it breaks the rules.
// `*notes`, where given, is what the rules did to it.
std::string FullNameOf(std::string_view name, FullNameNotes* notes = nullptr) {
  std::string full_name;
  if (FailureOf([&] { FormFullName(name, &full_name, notes); })) full_name.clear();
  return full_name;
}

class Checker {
 public:
  CheckOutcome Run();

 private:
  // A problem with the details of the file the last step met; `error`, when
  // not 0, gives the system's reason instead.
  void AddProblem(std::string where, int status, std::string_view name, std::string detail = {},
                  int error = 0);
  void AddWarning(std::string file, long line, std::string what) {
    findings_.warnings.push_back({std::move(file), line, std::move(what)});
  }
  // A warning of `count` cases: "<count> <one or many> <what>".
  void AddTally(const std::string& file, const Tally& tally, std::string_view one,
                std::string_view many, std::string_view what) {
    if (tally.count > 0) {
      AddWarning(file, tally.first, Plural(tally.count, one, many) + " " + std::string(what));
    }
  }
  // The warning of LF line ends in a file, with the commands that mend it.
  void AddLineFeeds(const std::string& file, const Tally& tally, std::string_view path) {
    const std::string word = ShellWord(path);
    AddTally(file, tally, "LF line end", "LF line ends",
             std::string(kLineFeedWarning) + std::string(kLineFeedFix) + word +
                 " (or sed -i 's/\\r*$/\\r/' " + word + ")");
  }
  std::string ConfigProblemDetail(int status) const;
  std::string NameDetail(int status, std::string_view where, std::string_view name) const;
  void DescribeConfig();
  void CheckListing(int16_t n);
  // What the check takes in as each step of a listing begins.
  static void BeginStep(void* checker, ListingStep step);
  void BeginStep(ListingStep step);

  const Text& Slot(int slot) const {
    return config_.ConfigLines.elements[static_cast<std::size_t>(slot)];
  }

  // Reads as the run does, and stands in for the files it writes.
  host::LookOnlyFileSystem files_{true};
  HeaderConfig config_;
  ListingWork work_;
  Findings findings_;
  host::FileRequest request_;              // what the last step met of its file, as a look saw it
  int16_t listing_ = 0;                    // the listing being checked; 0 before the first
  ListingStep step_ = ListingStep::kScan;  // the step of the listing in progress
  ListingRow row_;                         // the listing's row, as its steps go
  ListingLines lines_;                     // what the scan of the listing showed
};

// Why a name is refused before any file is looked for.
std::string_view NameRefusal(ErrorCode code) {
  switch (code) {
    case ErrorCode::BadFileName: return "the name breaks the file-name rules";
    case ErrorCode::DeviceUnavailable:
      return "another drive than C:, a device, or a working folder with a backslash";
    default: return {};
  }
}

// What the name rules did to a name that a problem stops at: the rule that
// refused it, or the names the eight-character rule made of a name that is
// then not found; with the line of KVL.CFG the name is made from.
std::string Checker::NameDetail(int status, std::string_view where, std::string_view name) const {
  const auto code = static_cast<ErrorCode>(status);
  FullNameNotes notes;
  const std::string full_name = FullNameOf(name, &notes);
  std::string said;
  if (code == ErrorCode::BadFileName) {
    said = BrokenNameRule(notes);
  } else if (code == ErrorCode::FileNotFound || code == ErrorCode::PathNotFound) {
    const std::string made = EightCharacterNames(notes, full_name);
    if (!made.empty()) said = "the eight-character rule made the name: " + made;
  }
  // The names of listings and headers are made from the folder line.
  if (!said.empty() && where != kConfigFileName) {
    said += " (the folder, KVL.CFG line " + std::to_string(config_.DirectoryCount + 2) + ")";
  }
  return said;
}

// Why a file to write is refused for what stands in its place; empty when
// nothing does.
std::string WriteRefusal(const host::FileRequest& request) {
  if (request.kind == host::EntryKind::kLink) {
    return "a symbolic link to " + request.link_target + ", which a run never writes through";
  }
  if (request.kind == host::EntryKind::kFifo && request.error == 0) {
    return "a FIFO, whose content a run cannot replace";
  }
  return {};
}

void Checker::AddProblem(std::string where, int status, std::string_view name, std::string detail,
                         int error) {
  const host::FileRequest& request = request_;
  const std::string named =
      name.empty() || name == kCountFileName ? std::string() : NameDetail(status, where, name);
  if (detail.empty()) detail = WriteRefusal(request);
  if (detail.empty()) detail = named;
  if (detail.empty()) detail = NameRefusal(static_cast<ErrorCode>(status));
  if (error == 0) error = request.error;
  Problem problem{std::move(where),  static_cast<ErrorCode>(status),
                  std::string(name), name.empty() ? std::string() : FullNameOf(name),
                  request.path,      error != 0 ? host::SystemReason(error) : "",
                  std::move(detail)};
  if (listing_ != 0) problem.listings.push_back(listing_);
  AddProblemOnce(findings_, std::move(problem));
}

std::string Checker::ConfigProblemDetail(int status) const {
  const auto code = static_cast<ErrorCode>(status);
  const int count = config_.DirectoryCount;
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
  if (code == ErrorCode::OutOfStringSpace) {
    return "line " + std::to_string(config_.ConfigLineCount + 1) +
           " does not fit in the text space";
  }
  return {};
}

void Checker::DescribeConfig() {
  const int count = config_.DirectoryCount;
  const std::string file(kConfigFileName);
  std::vector<std::string>& items = findings_.config_items;
  auto item = [&](int line, std::string_view label, const std::string& value) {
    std::string text = "line " + std::to_string(line);
    text.resize(10, ' ');
    text += label;
    text.resize(27, ' ');
    items.push_back(text + value);
  };
  item(1, "listings", std::to_string(count));
  item(count + 2, "folder", ShownText(config_.ListingFolder));
  item(count + 3, "title", ShownText(config_.TitleText));
  item(count + 4, "subtitle", ShownText(config_.SubtitleText));
  const std::string_view kColourRoles[] = {"frame colour", "ornament colour", "title colour",
                                           "value colour", "label colour"};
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
  const int needed = count + 9;
  // A line 1 that gives too few listings moves every later value up onto
  // the lines before it: the colour codes then stand where the last lines
  // are, past where the count puts them.
  const int shift = config_.ConfigLineCount - needed;
  if (count >= 0 && shift > 0) {
    auto colours_at = [&](int first) {
      for (int line = first; line < first + 5; ++line) {
        if (!IsColourCodeForm(std::string_view(Slot(line)).substr(0, 4))) return false;
      }
      return true;
    };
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
  auto look_at_text = [&](int line, std::size_t cell) {
    const std::string_view text = Slot(line);
    if (HoldsUtf8(text)) utf8.Add(line);
    if (text.size() > cell) cut.Add(line);
  };
  for (int n = 1; n <= count; ++n) look_at_text(n + 1, kDescriptionCell);
  look_at_text(count + 3, kTitleCell);
  look_at_text(count + 4, kSubtitleCell);
  AddTally(file, utf8, "text holds", "texts hold",
           "UTF-8 sequences, which the header shows as code page 437 characters");
  AddTally(file, cut, "text is", "texts are", "longer than its cell and will be cut");
}

// A listing is checked by the run's own steps, through a file system that
// reads as the run does and stands in for COUNT and the header. Where a step
// fails tells what the problem names: the listing, COUNT or the header.
void Checker::CheckListing(int16_t n) {
  listing_ = n;
  row_ = ListingRow{};
  row_.number = n;
  row_.reached = findings_.problems.empty();
  row_.description = ShownText(config_.Descriptions.elements[static_cast<std::size_t>(n)]);
  const std::string where = "listing " + std::to_string(n);
  work_.totals = ListingTotals{};
  lines_ = ListingLines{};
  files_.ForgetRequest();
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
      if (request_.error == 0 && request_.kind != host::EntryKind::kNone &&
          request_.kind != host::EntryKind::kRegular) {
        AddWarning(row_.name, 0, NotRegularFile(request_.kind));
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
    case ListingStep::kCompose:
      request_ = {};
      AddProblem(where, status, row_.name);
      break;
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

CheckOutcome Checker::Run() {
  // KVL.CFG is read only when it is a file that ends (or that a run's open
  // refuses, which the loader then tells).
  int refusal = 0;
  const int loaded = Attempt([&] { LoadHeaderConfig(config_, files_); }, &refusal);
  request_ = files_.LastRequest();
  findings_.config_path = request_.path;
  const host::EntryKind kind = request_.kind;
  if (request_.error == 0 && kind != host::EntryKind::kNone && kind != host::EntryKind::kRegular) {
    AddWarning(std::string(kConfigFileName), 0, NotRegularFile(kind));
  } else if (loaded != 0) {
    AddProblem(std::string(kConfigFileName), loaded, kConfigFileName, ConfigProblemDetail(loaded),
               refusal);
  } else {
    findings_.listings = config_.DirectoryCount;
    DescribeConfig();
    for (int16_t n = 1; n <= config_.DirectoryCount; ++n) CheckListing(n);
    // The folder the listings lie in, as the first one was found.
    if (!findings_.rows.empty() && !findings_.rows.front().path.empty()) {
      const std::string& path = findings_.rows.front().path;
      findings_.config_items[1] += " -> " + path.substr(0, path.rfind('/') + 1);
    }
  }
  CheckOutcome outcome;
  findings_.config_lines = config_.ConfigLineCount;
  outcome.report = FormatCheckReport(findings_);
  outcome.quiet_report = FormatQuietCheckReport(findings_);
  if (!findings_.problems.empty()) {
    outcome.status = static_cast<int>(findings_.problems.front().code);
  } else {
    outcome.status = findings_.warnings.empty() ? 0 : 1;
  }
  return outcome;
}

}  // namespace

int CheckAndReport(bool quiet) {
  // A closed standard output is opened on /dev/null for the check, which
  // would swallow the report.
  const int closed = host::ClosedStandardOutputError();
  host::PrepareProcess();
  const CheckOutcome outcome = CheckCollection();
  const std::string& report = quiet ? outcome.quiet_report : outcome.report;
  if (report.empty()) return outcome.status;
  const int error = closed != 0 ? closed : host::WriteStandardOutputWhole(report);
  if (error == 0) return outcome.status;
  const std::string said = "kvl71: standard output: " + host::SystemReason(error) +
                           ": the check's report is not written\n";
  std::fputs(said.c_str(), stderr);
  return kReportNotWrittenStatus;
}

CheckOutcome CheckCollection() {
  Checker checker;
  CheckOutcome outcome = checker.Run();
  CloseAllChannels();
  return outcome;
}
