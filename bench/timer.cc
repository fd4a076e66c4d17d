// timer ROUNDS CONTENDER [;; CONTENDER]...: wall times of whole runs, taken
// side by side. A contender is NAME FOLDER OUTPUT PROGRAM [ARG]...: PROGRAM
// runs in FOLDER with standard input from /dev/null and standard output to
// OUTPUT. One warm-up round runs every contender once, untimed; then each of
// ROUNDS rounds runs them once each, in an order shuffled afresh each round
// from a fixed seed. A run just after a long one is slower on this kind of
// machine, so a fixed order would always charge that to the same contender.
// The time of a run is from just before the fork to the child's end, so no
// shell and no argument building is in it. For each contender one line is
// printed: its name and its times in microseconds, in round order.
//
// A run that does not end with status 0 stops the timer with status 1.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace {

struct Contender {
  const char* name;
  const char* folder;
  const char* output;
  std::vector<char*> argv;  // ends with a null pointer
  std::vector<long long> times;
};

// Runs one contender to its end; its wall time in microseconds, or -1 when it
// failed.
long long RunOnce(const Contender& c) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(c.output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || chdir(c.folder) != 0) {
      _exit(126);
    }
    execv(c.argv[0], c.argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration_cast<std::chrono::microseconds>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: %s ROUNDS NAME FOLDER OUTPUT PROGRAM [ARG]... [;; ...]\n",
                 argv[0]);
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  std::vector<Contender> contenders;
  for (int i = 2; i < argc;) {
    if (argc - i < 4) {
      std::fprintf(stderr, "timer: a contender needs NAME FOLDER OUTPUT PROGRAM\n");
      return 2;
    }
    Contender c{argv[i], argv[i + 1], argv[i + 2], {}, {}};
    for (i += 3; i < argc && std::strcmp(argv[i], ";;") != 0; ++i) c.argv.push_back(argv[i]);
    c.argv.push_back(nullptr);
    if (i < argc) ++i;  // the ";;"
    contenders.push_back(std::move(c));
  }
  std::vector<std::size_t> order(contenders.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::mt19937 shuffle_source(71);
  for (int round = 0; round <= rounds; ++round) {
    if (round > 0) std::shuffle(order.begin(), order.end(), shuffle_source);
    for (std::size_t index : order) {
      Contender& c = contenders[index];
      const long long us = RunOnce(c);
      if (us < 0) {
        std::fprintf(stderr, "timer: %s failed\n", c.name);
        return 1;
      }
      if (round > 0) c.times.push_back(us);
    }
  }
  for (const Contender& c : contenders) {
    std::printf("%s", c.name);
    for (long long us : c.times) std::printf(" %lld", us);
    std::printf("\n");
  }
  return 0;
}
