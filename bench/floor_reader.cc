// floor_reader [--with-files] FILE...: the least a reader of these files can
// do under the rule that files are read in blocks of 512 bytes. It opens each
// file in turn, read(2)s it 512 bytes at a time to the end, and closes it. It
// prints the number of bytes read, so the reads cannot be left out.
//
// With --with-files it also makes, for each file, the file traffic the header
// job prescribes for a listing, with as few system calls as that can take: a
// 20-byte count file written over and read back (each opened and closed) and
// a 750-byte header written over in a block of 512 bytes and one of 238. They
// are FILE.FLR and COUNT.FLR beside the file, so kvl71's own files are left
// alone. That floor shows what kvl71 costs above the work it must do.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

char g_block[512];

bool ReadWhole(const char* name, unsigned long long* total) {
  const int fd = open(name, O_RDONLY);
  if (fd < 0) return false;
  for (;;) {
    const ssize_t got = read(fd, g_block, sizeof g_block);
    if (got < 0) return false;
    if (got == 0) break;
    *total += static_cast<unsigned long long>(got);
  }
  close(fd);
  return true;
}

bool WriteOver(const std::string& name, std::size_t first, std::size_t second) {
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT, 0644);
  if (fd < 0) return false;
  bool ok = write(fd, g_block, first) == static_cast<ssize_t>(first);
  if (second != 0) ok = ok && write(fd, g_block, second) == static_cast<ssize_t>(second);
  close(fd);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long total = 0;
  int first = 1;
  const bool with_files = argc > 1 && std::strcmp(argv[1], "--with-files") == 0;
  if (with_files) ++first;
  for (int i = first; i < argc; ++i) {
    bool ok = ReadWhole(argv[i], &total);
    if (ok && with_files) {
      const std::string listing = argv[i];
      const std::size_t slash = listing.rfind('/');
      const std::string folder = slash == std::string::npos ? "" : listing.substr(0, slash + 1);
      const std::string count = folder + "COUNT.FLR";
      unsigned long long count_bytes = 0;
      ok = WriteOver(count, 20, 0) && ReadWhole(count.c_str(), &count_bytes) &&
           WriteOver(listing + ".FLR", 512, 238);
    }
    if (!ok) {
      std::perror(argv[i]);
      return 1;
    }
  }
  std::printf("%llu\n", total);
  return 0;
}
