// Test support: run code that may end the run in a forked child, after
// preparing the child the way a real fault needs (see limits.h), and get the
// status the run ended with.
#ifndef KVL71_TESTS_SUPPORT_FORKED_H_
#define KVL71_TESTS_SUPPORT_FORKED_H_

#include <functional>
#include <string>

#include "support/limits.h"

namespace testsupport {

/// Status of a child whose `prepare` failed or that was killed.
inline constexpr int kChildBroke = -2;

/// Like EndStatusOf, but in a forked child after `prepare`: the error number
/// `body` raised, 0 when it ended the run with EndRun, -1 when it returned,
/// or kChildBroke.
int EndStatusInChild(const std::function<bool()>& prepare, const std::function<void()>& body);

/// How a run ended for real in a forked child: its exit status (kChildBroke
/// when `prepare` failed or it was killed, -1 when `body` returned) and what
/// it wrote to standard output.
struct RealEnd {
  int status = kChildBroke;
  std::string output;
};

/// Runs `body` in a forked child after `prepare`, as a real run: the run is
/// started, standard input is /dev/null and standard output the file
/// `output_path`, and a failure it raises ends the run as at the process
/// entry, with the report.
RealEnd RealEndInChild(const std::function<bool()>& prepare, const std::function<void()>& body,
                       const std::string& output_path);

}  // namespace testsupport

#endif  // KVL71_TESTS_SUPPORT_FORKED_H_
