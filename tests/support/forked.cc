/*
 * Forks a child, prepares it, runs the body there and turns the wait status into a result. Limits
 * and user changes made by the preparation therefore die with the child and leave the test process
 * as it was. Two reserved exit statuses carry outcomes that are no error number back to the
 * parent.
 */
#include "support/forked.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/process.h"
#include "prims/lifecycle.h"
#include "prims/run.h"
#include "support/child.h"
#include "support/in_process.h"

namespace testsupport {

namespace {
// Exit statuses of the child that are no error number.
constexpr int kBodyReturned = 250;
constexpr int kPrepareFailed = 251;

// The status of the ended child `pid`, as EndStatusInChild gives it.
int StatusOfChild(int pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal has no exit status to decode.
  if (!WIFEXITED(status)) return kChildBroke;
  switch (WEXITSTATUS(status)) {
    // So 250 becomes -1, 251 becomes kChildBroke, and 75 or 0 passes through unchanged.
    case kBodyReturned: return -1;
    case kPrepareFailed: return kChildBroke;
    default: return WEXITSTATUS(status);
  }
}

}  // namespace

int EndStatusInChild(const std::function<bool()>& prepare, const std::function<void()>& body) {
  // Buffered output would otherwise be copied into the child and could be written twice.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return kChildBroke;
  if (pid == 0) {
    // _exit keeps the child from running the exit handlers inherited from the test process.
    if (!prepare()) ::_exit(kPrepareFailed);
    const int status = EndStatusOf(body);
    ::_exit(status < 0 ? kBodyReturned : status);
  }
  return StatusOfChild(pid);
}

RealEnd RealEndInChild(const std::function<bool()>& prepare, const std::function<void()>& body,
                       const std::string& output_path) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return {};
  if (pid == 0) {
    ::setsid();  // no controlling terminal: no display and no key prompt
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    // Redirection comes before `prepare`, which may take away the handles or rights that opening
    // needs.
    if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0) ::_exit(kPrepareFailed);
    if (!prepare()) ::_exit(kPrepareFailed);
    host::PrepareProcess();
    StartRun();
    if (const std::optional<FatalError> failure = FailureOf(body)) {
      CloseRunAfterFailure(*failure);
      EndRunAfterFailure(failure->code);
    }
    ::_exit(kBodyReturned);
  }
  // Braced initializers are evaluated left to right, so the child has ended before its output is
  // read.
  return RealEnd{StatusOfChild(pid), ReadFile(output_path)};
}

}  // namespace testsupport
