// floor_reader [--with-files] [--scan] [--with-calls] [--noatime] FILE...: the
// least a reader of these files can do under the rule that files are read in
// blocks of 512 bytes. It opens each file in turn, read(2)s it 512 bytes at a
// time to the end, and closes it. It prints the number of bytes read, so the
// reads cannot be left out. Each option adds, for each file, a part of what a
// run of the header job must do on a listing; all four together make the
// least a whole run can cost, which shows what kvl71 costs above it.
//
// --with-files: the file traffic the job prescribes, with as few system
// calls as that can take: a count file of two figure lines written over and
// read back (each opened and closed) and a 750-byte header written over in a
// block of 512 bytes and one of 238; the headers' first blocks are alike and
// their last 238 bytes hold the totals, as kvl71's are. They are FILE.FLR
// and COUNT.FLR beside the file, so kvl71's own files are left alone.
//
// --scan: the file counted and totalled as a listing, with the simplest fast
// loop: memchr finds each CR of a block, and an entry line (not empty, not
// starting with "%" or a blank) adds its columns 15 to 21, read as one word
// by the field reader kvl71 uses too. A line that goes on into the next
// block is moved in front of it first. Only CR ends a line here, and a field
// that is not blanks and digits adds its digits; the benchmark checks the
// totals against the generator's, so on its data the scan is exact. One line
// "entries total" a file is printed after the byte count.
//
// --with-calls: the further system calls the job's rules take for each
// listing: the working folder read at each of its four opens (a name is
// completed with it), the status of each file read (it must not be a
// folder), the rule for a replaced file (the old start of the count file and
// of the header read back, and a cut only where a write would leave old
// bytes after new ones), and one progress line of 48 bytes on standard
// output, in one write.
//
// --noatime: files read are opened as kvl71 opens them, without updating
// their access time. Every open is close-on-exec, as kvl71's are.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "prims/number.h"

namespace {

// Aligned as kvl71's channel buffer is: the host copies into an aligned buffer
// faster.
alignas(64) char g_block[512];
bool g_with_calls = false;
int g_read_flags = O_RDONLY | O_CLOEXEC;

// The calls the rules take after each open, with --with-calls: the working
// folder read (a name is completed with it), and for a file to be read its
// status (it must not be a folder).
bool AfterOpen(int fd, bool reading) {
  if (!g_with_calls) return true;
  char folder[4096];
  struct stat status;
  return getcwd(folder, sizeof folder) != nullptr && (!reading || fstat(fd, &status) == 0);
}

bool ReadWhole(const char* name, unsigned long long* total) {
  const int fd = open(name, g_read_flags);
  if (fd < 0 || !AfterOpen(fd, true)) return false;
  for (;;) {
    const ssize_t got = read(fd, g_block, sizeof g_block);
    if (got < 0) return false;
    if (got == 0) break;
    *total += static_cast<unsigned long long>(got);
  }
  close(fd);
  return true;
}

struct ListingTotals {
  unsigned long long entries = 0;
  unsigned long long bytes = 0;
};

void CountLine(const char* line, std::size_t length, ListingTotals* totals) {
  if (length == 0 || line[0] == '%' || line[0] == ' ') return;
  ++totals->entries;
  uint32_t size = 0;
  if (length >= 21 && ReadSizeField(std::string_view(line + 14, 7), &size)) {
    totals->bytes += size;
    return;
  }
  for (std::size_t i = 14; i < 21 && i < length; ++i) {
    if (line[i] >= '0' && line[i] <= '9') size = size * 10 + static_cast<uint32_t>(line[i] - '0');
  }
  totals->bytes += size;
}

// The block comes after room for the start of a line that goes on into it.
constexpr std::size_t kCarryRoom = 4096;
alignas(64) char g_scan[kCarryRoom + 512];

bool ScanWhole(const char* name, unsigned long long* total, ListingTotals* totals) {
  const int fd = open(name, g_read_flags);
  if (fd < 0 || !AfterOpen(fd, true)) return false;
  char* const block = g_scan + kCarryRoom;
  std::size_t carried = 0;     // the start of the current line, in front of the block
  bool lf_may_follow = false;  // the last block ended with a CR
  for (;;) {
    const ssize_t got = read(fd, block, 512);
    if (got < 0) return false;
    if (got == 0) break;
    *total += static_cast<unsigned long long>(got);
    const char* const end = block + got;
    const char* start = block - carried;
    if (lf_may_follow && block[0] == '\n') start = block + 1;
    lf_may_follow = false;
    while (const void* found = std::memchr(start, '\r', static_cast<std::size_t>(end - start))) {
      const char* const line_end = static_cast<const char*>(found);
      CountLine(start, static_cast<std::size_t>(line_end - start), totals);
      start = line_end + 1;
      if (start == end) {
        lf_may_follow = true;
      } else if (*start == '\n') {
        ++start;
      }
    }
    carried = static_cast<std::size_t>(end - start);
    if (carried > kCarryRoom) return false;
    std::memmove(block - carried, start, carried);
  }
  if (carried != 0) CountLine(block - carried, carried, totals);
  close(fd);
  return true;
}

// Under the rule for a replaced file (--with-calls): whenever the run ends,
// the file is its old content, a beginning of the new one or the new one.
// So a write goes over old bytes uncut only where it leaves none after new
// ones, and is otherwise made on a file cut to a beginning of the new
// content. The old start is read back, one byte more than a block, to the
// file's end, and with it the old length (from the file's status when the
// read-back is full).
// The first block goes over the old content uncut when it reaches the old
// end (and the file-size limit lets it in whole), or when the old start is
// that very block; old bytes left after it go before a later block that
// stops short of the old end, or at the close. Else the file is cut to the
// start it shares with the first block. Without the rule nothing is cut.
struct Replacing {
  off_t written = 0;
  off_t old_end = 0;  // old bytes lie from `written` to here
};

// Whether a write over old bytes ending at `end` goes in whole: the
// file-size limit, read once, is what could take it short.
bool GoesInWhole(off_t end) {
  static const rlim_t limit = [] {
    struct rlimit fsize;
    return getrlimit(RLIMIT_FSIZE, &fsize) == 0 ? fsize.rlim_cur : rlim_t{0};
  }();
  return limit == RLIM_INFINITY || static_cast<rlim_t>(end) <= limit;
}

bool CutBeforeFirstBlock(int fd, std::string_view block, Replacing* file) {
  if (!g_with_calls) return true;
  char old[513];
  std::size_t seen = 0;  // to the end, which only a read that gives nothing shows
  while (seen < sizeof old) {
    const ssize_t got = pread(fd, old + seen, sizeof old - seen, static_cast<off_t>(seen));
    if (got < 0) return false;
    if (got == 0) break;
    seen += static_cast<std::size_t>(got);
  }
  const std::size_t comparable = std::min(seen, block.size());
  const std::size_t shared =
      std::memcmp(old, block.data(), comparable) == 0
          ? comparable
          : static_cast<std::size_t>(std::mismatch(old, old + comparable, block.data()).first -
                                     old);
  off_t length = static_cast<off_t>(seen);
  if (seen == sizeof old && shared == block.size()) {
    struct stat status;
    if (fstat(fd, &status) != 0) return false;
    length = status.st_size;
  }
  const off_t end = static_cast<off_t>(block.size());
  if (seen < sizeof old && end >= length && (shared == seen || GoesInWhole(end))) return true;
  if (shared == block.size() && length > end) {
    file->old_end = length;
    return true;
  }
  return ftruncate(fd, static_cast<off_t>(shared)) == 0;
}

bool CutBeforeLaterBlock(int fd, std::size_t size, Replacing* file) {
  if (file->old_end <= file->written) return true;
  const off_t end = file->written + static_cast<off_t>(size);
  if (end >= file->old_end && GoesInWhole(end)) return true;
  file->old_end = 0;
  return ftruncate(fd, file->written) == 0;
}

// Writes `content` over the file `name` in blocks of 512 bytes.
bool WriteOver(const std::string& name, std::string_view content) {
  const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0 || !AfterOpen(fd, false)) return false;
  Replacing file;
  bool ok = true;
  for (std::size_t at = 0; ok && at < content.size(); at += 512) {
    const std::string_view block = content.substr(at, 512);
    ok = (at == 0 ? CutBeforeFirstBlock(fd, block, &file)
                  : CutBeforeLaterBlock(fd, block.size(), &file)) &&
         write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size());
    file.written += static_cast<off_t>(block.size());
  }
  if (ok && file.old_end > file.written) ok = ftruncate(fd, file.written) == 0;
  close(fd);
  return ok;
}

// What a run writes for a listing: COUNT's two figure lines, the count and
// the kilobytes right-aligned in six and seven places, as long as kvl71's
// figure texts are, and a 750-byte header whose first block is the same for
// every listing and whose last 238 bytes hold the totals, as the headers of
// one collection are.
std::string CountContent(const ListingTotals& totals) {
  char lines[64];
  std::snprintf(lines, sizeof lines, "%6llu\r\n%7llu\r\n", totals.entries, totals.bytes / 1024);
  return lines;
}

std::string HeaderContent(const ListingTotals& totals) {
  std::string header(512, '=');
  std::string last = CountContent(totals);
  last.resize(238, ' ');
  return header + last;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long total = 0;
  int first = 1;
  bool with_files = false;
  bool scan = false;
  for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
    if (std::strcmp(argv[first], "--with-files") == 0) {
      with_files = true;
    } else if (std::strcmp(argv[first], "--scan") == 0) {
      scan = true;
    } else if (std::strcmp(argv[first], "--with-calls") == 0) {
      g_with_calls = true;
    } else if (std::strcmp(argv[first], "--noatime") == 0) {
      g_read_flags |= O_NOATIME;
    } else {
      std::fprintf(stderr, "floor_reader: unknown option %s\n", argv[first]);
      return 2;
    }
  }
  char progress[48];
  std::memset(progress, ' ', sizeof progress);
  std::memcpy(progress + sizeof progress - 2, "\r\n", 2);
  std::string scanned;
  for (int i = first; i < argc; ++i) {
    ListingTotals totals;
    bool ok = scan ? ScanWhole(argv[i], &total, &totals) : ReadWhole(argv[i], &total);
    if (scan) scanned += std::to_string(totals.entries) + " " + std::to_string(totals.bytes) + "\n";
    if (ok && with_files) {
      const std::string listing = argv[i];
      const std::size_t slash = listing.rfind('/');
      const std::string folder = slash == std::string::npos ? "" : listing.substr(0, slash + 1);
      const std::string count = folder + "COUNT.FLR";
      unsigned long long count_bytes = 0;
      ok = WriteOver(count, CountContent(totals)) && ReadWhole(count.c_str(), &count_bytes) &&
           WriteOver(listing + ".FLR", HeaderContent(totals));
    }
    if (ok && g_with_calls) ok = write(1, progress, sizeof progress) == sizeof progress;
    if (!ok) {
      std::perror(argv[i]);
      return 1;
    }
  }
  std::printf("%llu\n%s", total, scanned.c_str());
  return 0;
}
