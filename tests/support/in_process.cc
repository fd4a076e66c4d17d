/*
 * Turns a fatal error raised by a callback into its number, closing the channels only after a
 * failure.
 */
#include "support/in_process.h"

#include "prims/run.h"
#include "prims/textfile.h"

namespace testsupport {

int EndStatusOf(const std::function<void()>& body) {
  const std::optional<FatalError> failure = FailureOf(body);
  if (!failure) return -1;
  CloseAllChannelsAfterFailure();
  return static_cast<int>(failure->code);
}

}  // namespace testsupport
