// The checker of kvl71 --check (header/check.h): what it holds while it
// takes the run's steps, and what it records. Its configuration part is in
// check_config.cc, its listing part in check_listing.cc, the rest in
// check.cc. Only those files include this one.
#ifndef KVL71_HEADER_CHECKER_H_
#define KVL71_HEADER_CHECKER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "header/check_report.h"
#include "header/config.h"
#include "header/driver.h"
#include "host/file_system.h"
#include "prims/run.h"
#include "prims/textfile.h"

namespace check_internal {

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

/// The warning on a file to read that a look found to be no regular file;
/// empty for a regular file, a missing one or one the look could not see.
std::string NotRegularFile(const host::FileRequest& request);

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

// Checks the collection in the current folder, once.
class Checker {
 public:
  /// What the check finds.
  Findings Run();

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
  void AddLineFeeds(const std::string& file, const Tally& tally, std::string_view path);
  std::string NameDetail(int status, std::string_view where, std::string_view name) const;

  // The configuration part (check_config.cc).
  std::string ConfigProblemDetail(int status) const;
  void DescribeConfig();

  // The listing part (check_listing.cc).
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

}  // namespace check_internal

#endif  // KVL71_HEADER_CHECKER_H_
