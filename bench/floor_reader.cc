// floor_reader FILE...: the least a reader of these files can do under the
// rule that files are read in blocks of 512 bytes. It opens each file in turn,
// read(2)s it 512 bytes at a time to the end, and closes it. It prints the
// number of bytes read, so the reads cannot be left out.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  unsigned long long total = 0;
  char buffer[512];
  for (int i = 1; i < argc; ++i) {
    const int fd = open(argv[i], O_RDONLY);
    if (fd < 0) {
      std::perror(argv[i]);
      return 1;
    }
    for (;;) {
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got < 0) {
        std::perror(argv[i]);
        return 1;
      }
      if (got == 0) break;
      total += static_cast<unsigned long long>(got);
    }
    close(fd);
  }
  std::printf("%llu\n", total);
  return 0;
}
