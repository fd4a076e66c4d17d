// Test support: running an installed kvl71 and hedview on a scratch copy of
// the example collection (examples/: KVL.CFG and three listings in LISTS).
#ifndef KVL71_TESTS_SUPPORT_EXAMPLE_COLLECTION_H_
#define KVL71_TESTS_SUPPORT_EXAMPLE_COLLECTION_H_

#include <string>

namespace testsupport {

/// Copies the example collection into a fresh folder, runs `bin_dir`/kvl71
/// there and `bin_dir`/hedview on the headers it wrote, and checks with
/// gtest that the run wrote the three 750-byte headers and that hedview
/// shows them.
void ExpectExampleCollectionRuns(const std::string& bin_dir);

}  // namespace testsupport

#endif  // KVL71_TESTS_SUPPORT_EXAMPLE_COLLECTION_H_
