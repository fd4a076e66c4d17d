// kvl71 --check: what a run would make of the collection in the current
// folder, and where it would stop, told without writing anything.
//
// The check reads KVL.CFG and every listing it names through the run's own
// steps (the configuration loader, then each listing's steps of the driver),
// one listing after another and each once. Where the run would open a file
// for writing (COUNT, a header) the check looks whether that open would
// succeed and writes into an anonymous stand-in in memory instead, which
// COUNT's figures are read back from. It writes no file, clears no screen
// and asks nothing; its report goes to standard output, plain text with LF
// line ends:
//   the configuration, value by value with its line number;
//   one line per listing: its number, its name and the file found, the
//     Files and K-Bytes cells as its header would show them, whether the
//     header exists or will be created, its description;
//   problems: every error a run would end with, at each listing and file,
//     going on past the first (which the run would end with) and marking
//     what the run would never reach;
//   warnings: where the rules read the input differently from what was
//     most likely meant, each with its file, first line and count;
//   a last line with the counts.
// Its exit status is 0 when the run would complete and nothing is warned, 1
// when it would complete with warnings, else the number of the error the
// run would end with. The quiet form of the report tells the problems and
// warnings alone, and nothing when there are none.
#ifndef KVL71_HEADER_CHECK_H_
#define KVL71_HEADER_CHECK_H_

#include <string>

/// The exit status of a check whose report standard output does not take.
inline constexpr int kReportNotWrittenStatus = 3;

/// The check's report, its quiet form (the problems and warnings alone,
/// empty when there are none) and its exit status.
struct CheckOutcome {
  std::string report;
  std::string quiet_report;
  int status = 0;
};

/// Checks the collection in the current folder; every channel is closed
/// after it.
CheckOutcome CheckCollection();

/// Readies the process as a run does, checks the collection in the current
/// folder and writes the report, or its quiet form, to standard output;
/// returns the status. A report that standard output does not take (a full
/// disk, a closed output) is told on standard error, with the status
/// kReportNotWrittenStatus.
int CheckAndReport(bool quiet);

#endif  // KVL71_HEADER_CHECK_H_
