#include "host/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

#include "host/retry.h"

namespace host {

namespace {

// The class of each refusal the host reports; what is not listed is kOther.
struct ErrnoOutcome {
  int error;
  FileOutcome outcome;
};

constexpr ErrnoOutcome kErrnoOutcomes[] = {
    {ENOENT, FileOutcome::kNotFound},      {ENOTDIR, FileOutcome::kNoFolder},
    {EISDIR, FileOutcome::kIsFolder},      {EACCES, FileOutcome::kAccessDenied},
    {EPERM, FileOutcome::kAccessDenied},   {EBUSY, FileOutcome::kSharing},
    {ETXTBSY, FileOutcome::kSharing},      {EAGAIN, FileOutcome::kSharing},
    {EROFS, FileOutcome::kWriteProtected}, {EMFILE, FileOutcome::kNoHandle},
    {ENFILE, FileOutcome::kNoHandle},      {ENOSPC, FileOutcome::kNoRoom},
    {EDQUOT, FileOutcome::kNoRoom},        {EFBIG, FileOutcome::kNoRoom},
    {EIO, FileOutcome::kDeviceFailure},
};

FileOutcome OutcomeOf(int error) noexcept {
  for (const ErrnoOutcome& entry : kErrnoOutcomes) {
    if (entry.error == error) return entry.outcome;
  }
  return FileOutcome::kOther;
}

}  // namespace

FileOutcome OutcomeOfError(int error, int* refusal) noexcept {
  if (refusal != nullptr) *refusal = error;
  return OutcomeOf(error);
}

namespace {

// Where a file is written, a symbolic link is never followed, so that no
// write leaves the folder through one, and a FIFO is refused, since its
// content cannot be replaced (and opening one could wait for a reader).
constexpr int kWriteFlags = O_NOFOLLOW | O_NONBLOCK;

// The descriptor of `path` opened with `flags`, or -1 with errno set.
// O_NOATIME keeps the entry's access time as it is, so that a run does not
// mark every listing and folder as read. The kernel allows that to the
// entry's owner (and root) alone and refuses it to others with EPERM; they
// open it plainly.
int OpenDescriptor(const std::string& path, int flags) noexcept {
  const auto open_with = [&](int with) {
    return RetryInterrupted([&] { return ::open(path.c_str(), with | O_CLOEXEC, 0666); });
  };
  const int fd = open_with(flags);
  if (fd >= 0 || errno != EPERM || (flags & O_NOATIME) == 0) return fd;
  return open_with(flags & ~O_NOATIME);
}

FileOutcome Open(const std::string& path, int flags, FileHandle* handle) {
  const int fd = OpenDescriptor(path, flags);
  if (fd < 0) {
    const int error = errno;
    // O_NOFOLLOW refuses a link with ELOOP; O_NONBLOCK a FIFO that has no
    // reader (where only writing is allowed) with ENXIO.
    struct stat st;
    if ((flags & O_NOFOLLOW) != 0 && (error == ELOOP || error == ENXIO) &&
        RetryInterrupted([&] { return ::lstat(path.c_str(), &st); }) == 0 &&
        (S_ISLNK(st.st_mode) || S_ISFIFO(st.st_mode))) {
      return FileOutcome::kAccessDenied;
    }
    return OutcomeOf(error);
  }
  if ((flags & O_NOFOLLOW) != 0) {
    struct stat st;
    if (RetryInterrupted([&] { return ::fstat(fd, &st); }) != 0) {
      const int error = errno;
      ::close(fd);
      return OutcomeOf(error);
    }
    if (S_ISFIFO(st.st_mode)) {
      ::close(fd);
      return FileOutcome::kAccessDenied;
    }
    // A device is written as it takes bytes, waiting as it needs.
    if (!S_ISREG(st.st_mode)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  *handle = fd;
  return FileOutcome::kDone;
}

// Opens a file to be written for reading as well, so that the replacement of
// its content can read its old start back; a file whose mode forbids reading
// is opened for writing only.
FileOutcome OpenToReplace(const std::string& path, int flags, FileHandle* handle) {
  const FileOutcome outcome = Open(path, O_RDWR | kWriteFlags | flags, handle);
  if (outcome != FileOutcome::kAccessDenied) return outcome;
  return Open(path, O_WRONLY | kWriteFlags | flags, handle);
}

char LowerAscii(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::string JoinPath(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace

FileOutcome OpenFileForReading(const std::string& path, FileHandle* handle) {
  const FileOutcome outcome = Open(path, O_RDONLY | O_NOATIME, handle);
  if (outcome != FileOutcome::kDone) return outcome;
  struct stat st;
  if (RetryInterrupted([&] { return ::fstat(*handle, &st); }) == 0 && S_ISDIR(st.st_mode)) {
    ::close(*handle);
    return OutcomeOf(EISDIR);
  }
  return FileOutcome::kDone;
}

FileOutcome OpenFileForWriting(const std::string& path, FileHandle* handle) {
  return OpenToReplace(path, 0, handle);
}

FileOutcome CreateFileForWriting(const std::string& path, FileHandle* handle) {
  return OpenToReplace(path, O_CREAT, handle);
}

FileOutcome ReadBlock(FileHandle handle, char* buffer, std::size_t capacity, std::size_t* got,
                      int* refusal) {
  const ssize_t n = RetryInterrupted([&] { return ::read(handle, buffer, capacity); });
  if (n < 0) return OutcomeOfError(errno, refusal);
  *got = static_cast<std::size_t>(n);
  return FileOutcome::kDone;
}

FileOutcome WriteBlock(FileHandle handle, std::string_view bytes, std::size_t* written,
                       int* refusal) {
  *written = 0;
  while (*written < bytes.size()) {
    const ssize_t n = RetryInterrupted(
        [&] { return ::write(handle, bytes.data() + *written, bytes.size() - *written); });
    if (n < 0) return OutcomeOfError(errno, refusal);
    if (n == 0) return FileOutcome::kNoRoom;
    *written += static_cast<std::size_t>(n);
  }
  return FileOutcome::kDone;
}

namespace {

FileOutcome CutTo(FileHandle handle, std::uint64_t length, int* refusal = nullptr) {
  const int result =
      RetryInterrupted([&] { return ::ftruncate(handle, static_cast<off_t>(length)); });
  return result == 0 ? FileOutcome::kDone : OutcomeOfError(errno, refusal);
}

// The old content is read back up to one byte more than a block, the most
// the channels write at once.
constexpr std::size_t kReadBack = 513;
constexpr std::uint64_t kUnknownLength = UINT64_MAX;

// The length of the file behind the handle, from its status; unknown unless
// it is a regular file (a pipe or a device has no old content to keep).
std::uint64_t RegularFileLength(FileHandle handle) noexcept {
  struct stat st;
  if (RetryInterrupted([&] { return ::fstat(handle, &st); }) != 0 || !S_ISREG(st.st_mode)) {
    return kUnknownLength;
  }
  return static_cast<std::uint64_t>(st.st_size);
}

// The old content as the first write of a replacement finds it: the length
// of the start it shares with the bytes, and its own length where known.
struct OldContent {
  std::uint64_t shared = 0;
  std::uint64_t length = kUnknownLength;
};

// Reads back the old start, to the file's end or the read-back's. Only a
// read that gives nothing shows the end: a file system may give fewer bytes
// than asked before it (FUSE may), and an old length taken too short would
// leave old bytes after the new content. A handle for writing only reads
// nothing back and shares nothing known, but its file's status still tells
// the length. The status is asked only where the read-back leaves the length
// open and the write needs it: when all it compared is shared.
OldContent ReadOldStart(FileHandle handle, std::string_view bytes) {
  char old[kReadBack];
  std::size_t seen = 0;
  while (seen < sizeof old) {
    const ssize_t got = RetryInterrupted(
        [&] { return ::pread(handle, old + seen, sizeof old - seen, static_cast<off_t>(seen)); });
    if (got < 0) return {0, RegularFileLength(handle)};
    if (got == 0) break;
    seen += static_cast<std::size_t>(got);
  }
  const std::size_t comparable = std::min(seen, bytes.size());
  // A rerun's old start is mostly the new one: one comparison of all of it.
  const std::size_t shared =
      std::memcmp(old, bytes.data(), comparable) == 0
          ? comparable
          : static_cast<std::size_t>(std::mismatch(old, old + comparable, bytes.data()).first -
                                     old);
  if (seen < sizeof old) return {shared, seen};
  return {shared, shared == comparable ? RegularFileLength(handle) : kUnknownLength};
}

// The file-size limit of the process, read once (a run never changes its
// own); 0 when it cannot be read, so that no write is taken to fit.
std::uint64_t FileSizeLimit() noexcept {
  static const std::uint64_t limit = [] {
    struct rlimit fsize;
    if (::getrlimit(RLIMIT_FSIZE, &fsize) != 0) return std::uint64_t{0};
    return fsize.rlim_cur == RLIM_INFINITY ? UINT64_MAX : std::uint64_t{fsize.rlim_cur};
  }();
  return limit;
}

// Whether a write over bytes the file holds, ending at `end`, goes in whole.
// Those bytes need no new room on the medium, and a block-sized write that
// does is refused whole; the file-size limit alone takes a write short, and
// a short write over old bytes would leave old ones after new ones.
bool GoesInWhole(std::uint64_t end) noexcept { return end <= FileSizeLimit(); }

constexpr std::uint64_t kNoCut = UINT64_MAX;

// The length to cut the file to before the first write of a replacement
// goes over it, or kNoCut; sets where the old bytes left after it end.
std::uint64_t CutBeforeFirstWrite(FileHandle handle, std::string_view bytes,
                                  std::uint64_t* old_end) {
  const OldContent old = ReadOldStart(handle, bytes);
  *old_end = 0;
  if (old.length == kUnknownLength) return old.shared;
  // The one write turns the old content into the new start: no cut, unless
  // it changes old bytes and the file could take it only in part.
  if (bytes.size() >= old.length && (old.shared == old.length || GoesInWhole(bytes.size()))) {
    return kNoCut;
  }
  // The old start is these very bytes: the write leaves the file as it was,
  // its old content, and the old bytes after them stay for now.
  if (old.shared == bytes.size()) {
    *old_end = old.length;
    return kNoCut;
  }
  return old.shared;
}

// The length to cut the file to before a later write of `size` bytes goes
// on at `at`, or kNoCut. A write that reaches the old end leaves no old byte
// behind; one that stops short of it would leave some after the new ones,
// so the old bytes are cut off first.
std::uint64_t CutBeforeLaterWrite(std::uint64_t at, std::size_t size, std::uint64_t old_end) {
  if (old_end <= at) return kNoCut;
  const std::uint64_t end = at + size;
  return end >= old_end && GoesInWhole(end) ? kNoCut : at;
}

}  // namespace

FileOutcome ReplaceContent(FileHandle handle, Replacement* replacement, std::string_view bytes,
                           std::size_t* written, int* refusal) {
  *written = 0;
  // Whenever the run ends, by any signal, the file must be its old content, a
  // beginning of the new one, or the new one. The bytes of one write go in
  // together; so a write is made uncut where it leaves no old byte after a
  // new one, and otherwise after a cut to a beginning of the new content. A
  // nightly run rewrites its headers with the same first block and COUNT with
  // the same length, and then cuts nothing: a cut that shortens a file costs
  // ext4 more than the writing (it frees blocks that the next write takes
  // again), and one to length 0 has ext4 write the file out at its close,
  // its guard for programs that replace files without a sync. Where a cut is
  // needed it keeps the start the old content shares with the bytes, so the
  // headers of one collection are rarely cut to nothing.
  const bool first = !replacement->started;
  std::uint64_t old_end = replacement->old_end;
  const std::uint64_t cut = first
                                ? CutBeforeFirstWrite(handle, bytes, &old_end)
                                : CutBeforeLaterWrite(replacement->written, bytes.size(), old_end);
  if (cut != kNoCut) {
    const FileOutcome outcome = CutTo(handle, cut, refusal);
    if (outcome != FileOutcome::kDone) return outcome;
    old_end = 0;
  }
  replacement->started = true;
  const FileOutcome outcome = WriteBlock(handle, bytes, written, refusal);
  replacement->written += *written;
  replacement->old_end = old_end > replacement->written ? old_end : 0;
  // A file that took only part of the bytes holds just the new content it took.
  if (outcome != FileOutcome::kDone && (first || replacement->old_end != 0)) {
    CutTo(handle, replacement->written);
    replacement->old_end = 0;
  }
  return outcome;
}

FileOutcome EndReplacement(FileHandle handle, Replacement* replacement, int* refusal) {
  const bool emptied = !replacement->started;
  const bool old_bytes_left = replacement->old_end > replacement->written;
  replacement->started = true;
  replacement->old_end = 0;
  if (!emptied && !old_bytes_left) return FileOutcome::kDone;
  return CutTo(handle, replacement->written, refusal);
}

FileOutcome CloseFile(FileHandle handle, int* refusal) {
  // On Linux the handle is released even when close reports EINTR.
  if (::close(handle) == 0 || errno == EINTR) return FileOutcome::kDone;
  return OutcomeOfError(errno, refusal);
}

FileOutcome LookUpEntry(const std::string& folder, std::string_view name, std::string* found,
                        int* refusal) {
  struct stat st;
  const std::string exact = JoinPath(folder, name);
  if (RetryInterrupted([&] { return ::lstat(exact.c_str(), &st); }) == 0) {
    found->assign(name);
    return FileOutcome::kDone;
  }
  if (errno != ENOENT) return OutcomeOfError(errno, refusal);
  const int fd = OpenDescriptor(folder, O_RDONLY | O_DIRECTORY | O_NOATIME);
  if (fd < 0) return errno == ENOENT ? FileOutcome::kNoFolder : OutcomeOfError(errno, refusal);
  // Every entry is seen before the answer is given: a folder that cannot be
  // read to its end (a device failure, a refusal) is a refusal, never "no
  // such name", which would have a second file made beside the one missed.
  // The entries are read with getdents64 itself, since readdir takes ENOENT
  // for the end: the folder was removed or replaced while it was read, and
  // it is missing, not the name.
  alignas(struct dirent64) char entries[32768];
  bool matched = false;
  int error = 0;
  for (;;) {
    const ssize_t got = RetryInterrupted([&] { return ::getdents64(fd, entries, sizeof entries); });
    if (got <= 0) {
      error = got < 0 ? errno : 0;
      break;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
      at += entry->d_reclen;
      const std::string_view candidate(entry->d_name);
      if (EqualIgnoringCase(candidate, name) &&
          (!matched || candidate < std::string_view(*found))) {
        found->assign(candidate);
        matched = true;
      }
    }
  }
  ::close(fd);
  if (error == ENOENT) {
    if (refusal != nullptr) *refusal = error;
    return FileOutcome::kNoFolder;
  }
  if (error != 0) return OutcomeOfError(error, refusal);
  return matched ? FileOutcome::kDone : FileOutcome::kNotFound;
}

NewFileRights RightsOfNewFiles() noexcept {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::geteuid() == 0) return {true, true};
  const mode_t mode = 0666 & ~mask;
  return {(mode & S_IRUSR) != 0, (mode & S_IWUSR) != 0};
}

std::string SystemReason(int error) { return std::strerror(error); }

FileOutcome WorkingFolder(std::string* path) {
  char buffer[PATH_MAX];
  if (RetryInterrupted([&] { return ::getcwd(buffer, sizeof buffer); }) == nullptr) {
    return OutcomeOf(errno);
  }
  path->assign(buffer);
  return FileOutcome::kDone;
}

}  // namespace host
