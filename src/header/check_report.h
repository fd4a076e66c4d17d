// The report of kvl71 --check: the records of what it found and their text.
//
// The text is plain, with LF line ends, in four parts and a last line:
//   Configuration: KVL.CFG -> PATH, N lines       then one value a line:
//     line L    ROLE             "TEXT"
//   Listings:                                     one line a listing:
//     N  "NAME" -> PATH  Files FFFFF  K-Bytes KKKKKKK  header exists  "DESCRIPTION"
//   Problems:                                     two lines a problem:
//     WHERE: MESSAGE (NUMBER), DETAIL, AT HOW MANY LISTINGS; the run ends here
//         "NAME" = FULL NAME -> PATH: SYSTEM'S REASON
//   Warnings:                                     one line a warning:
//     FILE:LINE: COUNT WHAT
//   N listings, P problems, W warnings
// A listing or problem that the run would never reach is marked so. The same
// problem at several listings (the same file refused alike, or a folder that
// is missing or whose name breaks a rule) is told once, with the name of the
// first listing it stops and the listings it stops.
// Warnings are in the order of the files read and of their lines. Texts of
// KVL.CFG and names are shown as a code page 437 display shows them.
//
// The quiet form is the problems and the warnings parts alone, each only
// when it has something to tell: nothing at all for a clean collection.
#ifndef KVL71_HEADER_CHECK_REPORT_H_
#define KVL71_HEADER_CHECK_REPORT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "prims/errors.h"

// An error a run would end with, where it would meet it.
struct Problem {
  std::string where;  // "KVL.CFG", "listing 2"
  ErrorCode code;
  std::string name;                // the name as the run forms it; empty when none
  std::string full_name;           // the full name it opens under; empty when not formed
  std::string path;                // the host path tried; empty when none
  std::string reason;              // the system's reason; empty when it gave none
  std::string detail;              // where in the file, or why
  std::vector<int> listings = {};  // the listings it stops at, in order; empty for KVL.CFG
};

// A place where the rules read the input otherwise than was likely meant.
struct Warning {
  std::string file;  // as the run names it
  long line;         // of the first case; 0 for the file as a whole
  std::string what;  // with the count of cases
};

// What a run would make of one listing.
struct ListingRow {
  int16_t number = 0;
  std::string name;         // as the run forms it
  std::string path;         // the host file found, or tried
  std::string cells;        // the Files and K-Bytes cells, or why there are none
  std::string header;       // "header exists", "header will be created" or empty
  std::string description;  // as shown
  bool reached = true;      // false when the run ends before it
};

// Everything the check found, in the order it found it.
struct Findings {
  std::string config_path;                // the host path of KVL.CFG
  std::vector<std::string> config_items;  // "line L    ROLE    TEXT"
  std::vector<ListingRow> rows;
  std::vector<Problem> problems;
  std::vector<Warning> warnings;
  int listings = 0;      // the listings KVL.CFG names
  int config_lines = 0;  // the lines it holds
};

/// "1 line", "2 lines".
std::string Plural(long count, std::string_view one, std::string_view many);

/// Adds `problem` to the findings, or, when the same problem is there
/// already, its listings to that one's.
void AddProblemOnce(Findings& findings, Problem problem);

/// The report's text.
std::string FormatCheckReport(const Findings& findings);

/// The quiet report's text: the problems and warnings only; empty when there
/// are none.
std::string FormatQuietCheckReport(const Findings& findings);

#endif  // KVL71_HEADER_CHECK_REPORT_H_
