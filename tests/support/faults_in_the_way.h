// Test support: the two-listing collection and the files and folders that
// stand in the way of its run, each with the error the run ends with, and
// the rule by which a test runs a table of cases of which some need another
// user.
#ifndef KVL71_TESTS_SUPPORT_FAULTS_IN_THE_WAY_H_
#define KVL71_TESTS_SUPPORT_FAULTS_IN_THE_WAY_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child.h"
#include "support/limits.h"

namespace testsupport {

/// Writes the two-listing collection into `dir`: a sample KVL.CFG of "One"
/// and "Two" whose listing folder line is `folder`, and DIR1 and DIR2 of the
/// sample listing beside it.
void WriteTwoListings(const TempDir& dir, const std::string& folder = "");

/// What a fault leaves in a file that it puts in the run's way.
inline constexpr char kOldBytes[] = "old bytes";

/// A folder beside the collection's files, standing for the rest of the
/// system: a file there that a link in the collection points at, and the
/// name a dangling link points at, relative to the collection.
inline constexpr char kOutsideFolder[] = "ELSEWHERE";
inline constexpr char kOutsideFile[] = "ELSEWHERE/victim";
inline constexpr char kOutsideNewFile[] = "ELSEWHERE/made";

/// A fault of the two-listing collection: written with `folder`, then
/// spoilt by `spoil`, it ends the run at listing 1 with `status` and the
/// report of `message`, before any progress line.
struct FaultInTheWay {
  const char* name;
  const char* folder;  // the listing folder line
  bool as_nobody;      // the run is another user, who may not read or write there
  void (*spoil)(const TempDir&);
  int status;
  const char* message;
};

/// Read-only and unreadable files and folders, folders, symbolic links,
/// FIFOs and sockets where files should be, and a folder missing from the
/// listing folder line.
const std::vector<FaultInTheWay>& FaultsInTheWay();

/// Calls `test` for each of `cases` (each with a `name` and `as_nobody`)
/// under a trace of its name. When the tests cannot run a child as another
/// user, the cases that need one are left out and, after the others, the
/// test is skipped for them.
template <typename Case, typename Test>
void ForEachCase(const std::vector<Case>& cases, Test test) {
  bool skipped = false;
  for (const Case& c : cases) {
    if (c.as_nobody && !CanBecomeNobody()) {
      skipped = true;
      continue;
    }
    SCOPED_TRACE(c.name);
    test(c);
  }
  if (skipped) GTEST_SKIP() << kNeedsRoot << " (the cases run as another user)";
}

}  // namespace testsupport

#endif  // KVL71_TESTS_SUPPORT_FAULTS_IN_THE_WAY_H_
