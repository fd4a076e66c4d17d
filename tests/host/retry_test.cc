// Interrupted calls are made again; any other failure, and any result, ends
// the calls, for calls that give numbers and calls that give pointers.
#include "host/retry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace {

// A call that gives the results in turn, setting errno with each failure.
struct Script {
  struct Step {
    long result;
    int error;
  };
  std::vector<Step> steps;
  std::size_t calls = 0;

  long Next() {
    const Step step = steps[calls++];
    if (step.result < 0) errno = step.error;
    return step.result;
  }
};

TEST(Retry, InterruptedCallsAreMadeAgainUntilAnotherResult) {
  struct Case {
    std::vector<Script::Step> steps;
    long result;
    std::size_t calls;
  };
  const Case cases[] = {
      {{{7, 0}}, 7, 1},
      {{{-1, EINTR}, {-1, EINTR}, {0, 0}}, 0, 3},
      {{{-1, EINTR}, {-1, EIO}, {5, 0}}, -1, 2},  // EIO is the answer
      {{{-1, EACCES}}, -1, 1},
  };
  for (const Case& c : cases) {
    Script script{c.steps};
    EXPECT_EQ(host::RetryInterrupted([&] { return script.Next(); }), c.result);
    EXPECT_EQ(script.calls, c.calls);
  }
}

TEST(Retry, NullPointerIsTheFailureOfACallThatGivesPointers) {
  int target = 0;
  Script script{{{-1, EINTR}, {-1, EINTR}, {1, 0}}};
  const int* got =
      host::RetryInterrupted([&]() -> const int* { return script.Next() < 0 ? nullptr : &target; });
  EXPECT_EQ(got, &target);
  EXPECT_EQ(script.calls, 3u);

  // A null pointer with errno other than EINTR, or none, is the answer.
  errno = 0;
  EXPECT_EQ(host::RetryInterrupted([]() -> const int* { return nullptr; }), nullptr);
}

}  // namespace
