// Test support for unit tests: run code that may raise a fatal error and get
// the error number it raised, without ending the test process.
#ifndef KVL71_TESTS_SUPPORT_IN_PROCESS_H_
#define KVL71_TESTS_SUPPORT_IN_PROCESS_H_

#include <functional>

namespace testsupport {

/// Runs `body`; returns the error number of the fatal error it raised (every
/// channel is then closed, as at the end of a run), or -1 when it returned.
int EndStatusOf(const std::function<void()>& body);

}  // namespace testsupport

#endif  // KVL71_TESTS_SUPPORT_IN_PROCESS_H_
