// Test support for unit tests: run code that may end the run and get the
// error number it ended with, without ending the test process.
#ifndef KVL71_TESTS_SUPPORT_IN_PROCESS_H_
#define KVL71_TESTS_SUPPORT_IN_PROCESS_H_

#include <functional>

namespace testsupport {

/// Runs `body` with in-process runs on; returns the status the run ended
/// with (the error number of a fatal error, 0 for EndRun), or -1 when `body`
/// returned without ending the run.
int EndStatusOf(const std::function<void()>& body);

}  // namespace testsupport

#endif  // KVL71_TESTS_SUPPORT_IN_PROCESS_H_
