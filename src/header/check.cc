// kvl71 --check, the driver: readies the process, loads KVL.CFG through the
// run's own loader, checks each listing it names (check_listing.cc), records
// each problem with the file it names and the system's reason, and writes the
// report.
#include "header/check.h"

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "header/check_report.h"
#include "header/check_rules.h"
#include "header/checker.h"
#include "header/figure_text.h"
#include "host/files.h"
#include "host/process.h"
#include "prims/errors.h"
#include "prims/file_name.h"
#include "prims/run.h"

namespace check_internal {

constexpr std::string_view kLineFeedWarning =
    "without a CR: a line ends only at a CR, so they are read as part of a line";
// The end of the line-feed warning: the command that mends the file.
constexpr std::string_view kLineFeedFix = "; to end every line with CR LF: unix2dos ";

void Checker::AddLineFeeds(const std::string& file, const Tally& tally, std::string_view path) {
  const std::string word = ShellWord(path);
  AddTally(file, tally, "LF line end", "LF line ends",
           std::string(kLineFeedWarning) + std::string(kLineFeedFix) + word +
               " (or sed -i 's/\\r*$/\\r/' " + word + ")");
}

std::string NotRegularFile(const host::FileRequest& request) {
  const host::EntryKind kind = request.kind;
  if (request.error != 0 || kind == host::EntryKind::kNone || kind == host::EntryKind::kRegular) {
    return {};
  }
  const bool fifo = kind == host::EntryKind::kFifo;
  return std::string("is not a regular file but ") + (fifo ? "a FIFO" : "a device or socket") +
         ": not read; a run " + (fifo ? "waits there for a writer" : "may never end there");
}

// The full name a name opens under, empty when it breaks the rules; `*notes`: what they did.
std::string FullNameOf(std::string_view name, FullNameNotes* notes = nullptr) {
  std::string full_name;
  if (FailureOf([&] { FormFullName(name, &full_name, notes); })) full_name.clear();
  return full_name;
}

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

// Why a file to write is refused for what stands in its place; empty when nothing does.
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

Findings Checker::Run() {
  // KVL.CFG is read only when it is a file that ends (or that a run's open
  // refuses, which the loader then tells).
  int refusal = 0;
  const int loaded = Attempt([&] { LoadHeaderConfig(config_, files_); }, &refusal);
  request_ = files_.LastRequest();
  findings_.config_path = request_.path;
  if (const std::string said = NotRegularFile(request_); !said.empty()) {
    AddWarning(std::string(kConfigFileName), 0, said);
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
  findings_.config_lines = config_.ConfigLineCount;
  return std::move(findings_);
}

}  // namespace check_internal

int CheckAndReport(bool quiet) {
  // A closed standard output is opened on /dev/null for the check, which
  // would swallow the report.
  const int closed = host::ClosedStandardOutputError();
  host::PrepareProcess();
  const CheckOutcome outcome = CheckCollection();
  const std::string& report = quiet ? outcome.quiet_report : outcome.report;
  if (report.empty()) return outcome.status;
  const int error = closed != 0 ? closed : host::WriteStandardOutput(report);
  if (error == 0) return outcome.status;
  const std::string said = "kvl71: standard output: " + host::SystemReason(error) +
                           ": the check's report is not written\n";
  std::fputs(said.c_str(), stderr);
  return kReportNotWrittenStatus;
}

CheckOutcome CheckCollection() {
  const Findings findings = check_internal::Checker().Run();
  CloseAllChannels();
  CheckOutcome outcome;
  outcome.report = FormatCheckReport(findings);
  outcome.quiet_report = FormatQuietCheckReport(findings);
  if (!findings.problems.empty()) {
    outcome.status = static_cast<int>(findings.problems.front().code);
  } else {
    outcome.status = findings.warnings.empty() ? 0 : 1;
  }
  return outcome;
}
