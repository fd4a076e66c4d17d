// Test support: scratch copies of the example collection (examples/: KVL.CFG
// and three listings in LISTS), and running an installed kvl71 and hedview
// on one.
#ifndef KVL71_TESTS_SUPPORT_EXAMPLE_COLLECTION_H_
#define KVL71_TESTS_SUPPORT_EXAMPLE_COLLECTION_H_

#include <string>

namespace testsupport {

/// Copies the example collection, with its LISTS folder, into `folder`,
/// which is made when it does not exist.
void CopyExampleCollection(const std::string& folder);

/// Copies the example collection into a fresh folder, runs `bin_dir`/kvl71
/// there and `bin_dir`/hedview on the headers it wrote, and checks with
/// gtest that the run wrote the three 750-byte headers and that hedview
/// shows them.
void ExpectExampleCollectionRuns(const std::string& bin_dir);

}  // namespace testsupport

#endif  // KVL71_TESTS_SUPPORT_EXAMPLE_COLLECTION_H_
