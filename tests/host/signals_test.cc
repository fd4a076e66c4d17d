// Stopping and going on with parts of the terminal taken: at a SIGTSTP the
// parts are given back, the latest first, the process stops for real, and
// when it goes on they are taken again, the earliest first, once; with no
// part left the stop is the default one again, and an ignored SIGTSTP stays
// ignored.
#include "host/signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

int g_marks = -1;  // the child's end of the pipe the parent reads
void Mark(char c) noexcept { (void)::write(g_marks, &c, 1); }

// A part that marks its name when given back, and in upper case when taken
// again.
template <char kName>
struct MarkingPart {
  static inline volatile sig_atomic_t given_back = 0;
  static void GiveBack() noexcept {
    given_back = 1;
    Mark(kName);
  }
  static void TakeAgain() noexcept {
    if (!given_back) return;
    given_back = 0;
    Mark(static_cast<char>(kName - 'a' + 'A'));
  }
};
constexpr host::TerminalPart kPartA{MarkingPart<'a'>::GiveBack, MarkingPart<'a'>::TakeAgain};
constexpr host::TerminalPart kPartB{MarkingPart<'b'>::GiveBack, MarkingPart<'b'>::TakeAgain};

// What is in the pipe now.
std::string Drain(int from) {
  std::string got;
  char buffer[64];
  ssize_t n;
  while ((n = ::read(from, buffer, sizeof buffer)) > 0)
    got.append(buffer, static_cast<std::size_t>(n));
  return got;
}

// Runs `body` in a child of its own process group, with its marks going to
// a pipe; returns what it marked before each stop and before it ended, the
// parts split by "/", and "exit N" or "killed" at the end. A child that
// stops is made to go on.
std::string MarksOfChild(void (*body)()) {
  int ends[2];
  if (::pipe(ends) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    // Not orphaned: its parent is in another group of the same session.
    ::setpgid(0, 0);
    g_marks = ends[1];
    body();
    ::_exit(0);
  }
  ::close(ends[1]);
  ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
  std::string marks;
  int status = 0;
  for (;;) {
    if (::waitpid(child, &status, WUNTRACED) != child) return marks + "no child";
    marks += Drain(ends[0]);
    if (!WIFSTOPPED(status)) break;
    marks += "/";
    ::kill(child, SIGCONT);
  }
  ::close(ends[0]);
  if (WIFEXITED(status)) return marks + "exit " + std::to_string(WEXITSTATUS(status));
  return marks + "killed";
}

TEST(StopSignals, PartsAreGivenBackLatestFirstAndTakenAgainOnceEarliestFirst) {
  EXPECT_EQ(MarksOfChild([] {
              host::TakeStopSignals(kPartA);
              host::TakeStopSignals(kPartB);
              ::raise(SIGTSTP);
              Mark('|');
              // A SIGCONT without a stop of ours takes nothing again.
              ::raise(SIGCONT);
              Mark('|');
            }),
            "ba/AB||exit 0");
}

TEST(StopSignals, WithNoPartLeftTheStopIsTheDefaultOne) {
  EXPECT_EQ(MarksOfChild([] {
              host::TakeStopSignals(kPartA);
              host::TakeStopSignals(kPartB);
              host::GiveBackStopSignals(kPartA);
              ::raise(SIGTSTP);
              Mark('|');
              host::GiveBackStopSignals(kPartB);
              ::raise(SIGTSTP);
              Mark('|');
            }),
            "b/B|/|exit 0");
}

TEST(StopSignals, AnIgnoredStopStaysIgnored) {
  EXPECT_EQ(MarksOfChild([] {
              ::signal(SIGTSTP, SIG_IGN);
              host::TakeStopSignals(kPartA);
              ::raise(SIGTSTP);
              host::GiveBackStopSignals(kPartA);
              struct sigaction now {};
              ::sigaction(SIGTSTP, nullptr, &now);
              Mark(now.sa_handler == SIG_IGN ? 'i' : '?');
            }),
            "iexit 0");
}

}  // namespace
