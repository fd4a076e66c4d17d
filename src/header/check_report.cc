/*
 * Folds equal problems together as the check records them and turns the collected findings into
 * the text of the full or the quiet report. Each error goes in through AddProblemOnce, which
 * compares it with those already held, so a later formatting call sees one entry for a shared
 * cause. Both report forms take the findings as const and write their problem and warning parts
 * through the same two helpers, so the wording cannot differ between them. The order of the
 * problems carries meaning: the first one is told as the end of the run.
 */
#include "header/check_report.h"

#include <algorithm>
#include <map>

#include "header/check_rules.h"

namespace {

// A name's folder part, up to its last separator.
std::string_view FolderOf(std::string_view name) {
  // The separator stays in the result, so "C:\A\DIR1" gives "C:\A\". A bare name gives an empty
  // folder, and two bare names therefore compare as being in the same one.
  const std::size_t at = name.find_last_of("\\/");
  return at == std::string_view::npos ? std::string_view() : name.substr(0, at + 1);
}

// The same problem: the same file refused alike, or a folder that is missing,
// or whose name breaks a rule, and so stops every listing in it alike.
bool SameProblem(const Problem& a, const Problem& b) {
  if (a.code != b.code || a.reason != b.reason || a.detail != b.detail) return false;
  if (a.name == b.name && a.full_name == b.full_name && a.path == b.path) return true;
  const bool folder =
      a.code == ErrorCode::PathNotFound || (a.code == ErrorCode::BadFileName && !a.detail.empty());
  // The name, the full name and the host path must each agree on the folder. "C:\A\DIR1" and
  // "C:\A\DIR2" can then merge although the files differ.
  return folder && FolderOf(a.name) == FolderOf(b.name) &&
         FolderOf(a.full_name) == FolderOf(b.full_name) && FolderOf(a.path) == FolderOf(b.path);
}

// "1 to 3, 5, 7": listing numbers in order, runs of three or more as ranges.
std::string NumberRanges(const std::vector<int>& numbers) {
  std::string said;
  // Each turn takes one run of consecutive numbers, with end one past it. For 1, 2, 3, 5 the first
  // turn stops at end 3 and writes "1 to 3", the next writes "5". The numbers must come in
  // ascending order, or a run is split.
  for (std::size_t k = 0; k < numbers.size();) {
    std::size_t end = k + 1;
    while (end < numbers.size() && numbers[end] == numbers[end - 1] + 1) ++end;
    if (!said.empty()) said += ", ";
    said += std::to_string(numbers[k]);
    if (end - k >= 3) {
      said += " to " + std::to_string(numbers[end - 1]);
    } else if (end - k == 2) {
      said += ", " + std::to_string(numbers[k + 1]);
    }
    k = end;
  }
  return said;
}

void AppendProblems(const Findings& findings, std::string& out) {
  for (std::size_t k = 0; k < findings.problems.size(); ++k) {
    const Problem& p = findings.problems[k];
    out += "  " + p.where + ": " + std::string(ErrorMessage(p.code)) + " (" +
           std::to_string(static_cast<int>(p.code)) + ")";
    if (!p.detail.empty()) out += ", " + p.detail;
    // A problem of KVL.CFG has no listings and one of a single listing is already placed by its
    // where text, so only two or more are spelled out.
    const auto stopped = static_cast<long>(p.listings.size());
    if (stopped > 1) {
      out += ", stopping " +
             (stopped == findings.listings
                  ? "all " + Plural(stopped, "listing", "listings")
                  : Plural(stopped, "listing", "listings") + " (" + NumberRanges(p.listings) + ")");
    }
    out += k == 0 ? "; the run ends here\n" : " (not reached by the run)\n";
    // Without a name the whole second line is left out, along with any path or reason.
    if (p.name.empty()) continue;
    out += "      " + ShownText(p.name);
    if (!p.full_name.empty()) out += " = " + p.full_name;
    if (!p.path.empty()) out += " -> " + p.path;
    if (!p.reason.empty()) out += ": " + p.reason;
    out += '\n';
  }
}

// The warnings in the order of their files (as first met, which is the
// order they are read in), each file's in the order of its lines, those on
// the file as a whole first.
void AppendWarnings(const Findings& findings, std::string& out) {
  std::map<std::string, std::size_t> file_order;
  // For a file already in the map emplace changes nothing, so each file keeps the number of its
  // first warning.
  for (const Warning& w : findings.warnings) file_order.emplace(w.file, file_order.size());
  std::vector<const Warning*> sorted;
  for (const Warning& w : findings.warnings) sorted.push_back(&w);
  std::stable_sort(sorted.begin(), sorted.end(), [&](const Warning* a, const Warning* b) {
    const std::size_t fa = file_order[a->file], fb = file_order[b->file];
    return fa != fb ? fa < fb : a->line < b->line;
  });
  for (const Warning* w : sorted) {
    out += "  " + w->file;
    if (w->line > 0) out += ":" + std::to_string(w->line);
    out += ": " + w->what + '\n';
  }
}

}  // namespace

std::string Plural(long count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

void AddProblemOnce(Findings& findings, Problem problem) {
  for (Problem& p : findings.problems) {
    if (!SameProblem(p, problem)) continue;
    // The entry first recorded keeps its own name, path and where text, and only takes over the
    // listing numbers. They are appended unsorted, so callers must add problems in listing order
    // for NumberRanges to form its ranges.
    p.listings.insert(p.listings.end(), problem.listings.begin(), problem.listings.end());
    return;
  }
  findings.problems.push_back(std::move(problem));
}

std::string FormatCheckReport(const Findings& findings) {
  std::string out;
  out += "Configuration: KVL.CFG";
  if (!findings.config_path.empty()) out += " -> " + findings.config_path;
  if (findings.config_lines > 0 || !findings.config_items.empty()) {
    out += ", " + Plural(findings.config_lines, "line", "lines");
  }
  out += '\n';
  for (const std::string& item : findings.config_items) out += "  " + item + '\n';

  if (!findings.rows.empty()) {
    out += "\nListings:\n";
    // The last row's number sets the column width, which relies on rows in ascending order: with
    // 12 listings, 3 is padded to " 3". A wider number in an earlier row would make the unsigned
    // subtraction below wrap.
    const std::size_t width = std::to_string(findings.rows.back().number).size();
    for (const ListingRow& row : findings.rows) {
      std::string number = std::to_string(row.number);
      number.insert(0, width - number.size(), ' ');
      out += "  " + number + "  " + ShownText(row.name);
      if (!row.path.empty()) out += " -> " + row.path;
      out += "  " + row.cells;
      if (!row.header.empty()) out += "  " + row.header;
      out += "  " + row.description;
      if (!row.reached) out += "  (not reached by the run)";
      out += '\n';
    }
  }

  out += "\nProblems:";
  out += findings.problems.empty() ? " none, the run would complete\n" : "\n";
  AppendProblems(findings, out);

  out += "\nWarnings:";
  out += findings.warnings.empty() ? " none\n" : "\n";
  AppendWarnings(findings, out);

  // A problem shared by several listings counts once here, since the total is taken after merging.
  out += '\n' + Plural(findings.listings, "listing", "listings") + ", " +
         Plural(static_cast<long>(findings.problems.size()), "problem", "problems") + ", " +
         Plural(static_cast<long>(findings.warnings.size()), "warning", "warnings") + '\n';
  return out;
}

std::string FormatQuietCheckReport(const Findings& findings) {
  std::string out;
  if (!findings.problems.empty()) {
    out += "Problems:\n";
    AppendProblems(findings, out);
  }
  if (!findings.warnings.empty()) {
    // The blank line parts the two sections and is left out when the warnings stand alone.
    if (!out.empty()) out += '\n';
    out += "Warnings:\n";
    AppendWarnings(findings, out);
  }
  return out;
}
