/*
 * Turns the check's records into one string, appending part after part in a fixed order. Nothing
 * is looked up or sorted here: rows, problems and warnings come out in the order the records hold
 * them. The wording relies on that order, since the first problem is taken as the one that ends
 * the run and the others are marked as not reached.
 */
#include "header/check_report.h"

#include "header/check_rules.h"

std::string Plural(long count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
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
    // The last row's number sets the column width, so rows must stand in ascending order; a longer
    // number before it would make the unsigned difference below wrap. With 12 last, 7 gets one
    // blank in front.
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
  for (std::size_t k = 0; k < findings.problems.size(); ++k) {
    const Problem& p = findings.problems[k];
    out += "  " + p.where + ": " + std::string(ErrorMessage(p.code)) + " (" +
           std::to_string(static_cast<int>(p.code)) + ")";
    if (!p.detail.empty()) out += ", " + p.detail;
    out += k == 0 ? "; the run ends here\n" : " (not reached by the run)\n";
    // A problem without a name gets no second line, so its path and reason are not shown even when
    // they are set.
    if (p.name.empty()) continue;
    out += "      " + ShownText(p.name);
    if (!p.full_name.empty()) out += " = " + p.full_name;
    if (!p.path.empty()) out += " -> " + p.path;
    if (!p.reason.empty()) out += ": " + p.reason;
    out += '\n';
  }

  out += "\nWarnings:";
  out += findings.warnings.empty() ? " none\n" : "\n";
  for (const Warning& w : findings.warnings) {
    out += "  " + w.file;
    if (w.line > 0) out += ":" + std::to_string(w.line);
    out += ": " + w.what + '\n';
  }

  out += '\n' + Plural(findings.listings, "listing", "listings") + ", " +
         Plural(static_cast<long>(findings.problems.size()), "problem", "problems") + ", " +
         Plural(static_cast<long>(findings.warnings.size()), "warning", "warnings") + '\n';
  return out;
}

