// Writing bytes out whole: every byte arrives, in order, through the short
// writes and the interruptions of a pipe that is read slowly, and a
// descriptor that refuses them is passed over.
#include "host/write_all.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

namespace {

extern "C" void Interrupt(int) {}

// A handler for `signal_number` that interrupts a waiting call (no
// SA_RESTART), while the object lives.
class Interrupting {
 public:
  explicit Interrupting(int signal_number) : signal_number_(signal_number) {
    struct sigaction action {};
    action.sa_handler = Interrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number_, &action, &before_);
  }
  ~Interrupting() { ::sigaction(signal_number_, &before_, nullptr); }

 private:
  int signal_number_;
  struct sigaction before_ {};
};

TEST(WriteAll, EveryByteArrivesThroughShortAndInterruptedWrites) {
  const Interrupting interrupting(SIGUSR1);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::string bytes(1 << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);

  // The pipe holds far less than the bytes, so the writer waits on it. The
  // reader interrupts it twice before every read: the first ends a write
  // that some bytes went in by, short; the second the write made then on the
  // full pipe, with EINTR.
  const pthread_t writer = ::pthread_self();
  std::string got;
  std::thread reader([&] {
    char buffer[4096];
    for (;;) {
      for (int i = 0; i < 2; ++i) {
        ::pthread_kill(writer, SIGUSR1);
        ::usleep(100);
      }
      const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
  });
  host::WriteAll(ends[1], bytes);
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  EXPECT_EQ(got.size(), bytes.size());
  EXPECT_TRUE(got == bytes) << "the bytes arrived changed or out of order";
}

TEST(WriteAll, ADescriptorThatRefusesTheBytesIsPassedOver) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  ::sigaction(SIGPIPE, &ignore, &before);
  errno = 0;
  host::WriteAll(ends[1], "bytes nobody reads");
  EXPECT_EQ(errno, EPIPE);
  ::sigaction(SIGPIPE, &before, nullptr);
  ::close(ends[1]);
}

}  // namespace
