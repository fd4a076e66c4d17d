/*
 * Turns the exception that ends an in-process run into a plain status.
 */
#include "support/in_process.h"

#include "prims/run.h"

namespace testsupport {

int EndStatusOf(const std::function<void()>& body) {
  SetInProcessRuns(true);
  try {
    body();
  } catch (const RunEnded& ended) {
    return ended.status;
  }
  return -1;
}

}  // namespace testsupport
