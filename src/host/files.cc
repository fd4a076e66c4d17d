#include "host/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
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
    {ENOENT, FileOutcome::kNotFound},
    {ENOTDIR, FileOutcome::kNoFolder},
    {EISDIR, FileOutcome::kIsFolder},
    {EACCES, FileOutcome::kAccessDenied},
    {EPERM, FileOutcome::kAccessDenied},
    {EBUSY, FileOutcome::kSharing},
    {ETXTBSY, FileOutcome::kSharing},
    {EAGAIN, FileOutcome::kSharing},
    {EROFS, FileOutcome::kWriteProtected},
    {EMFILE, FileOutcome::kNoHandle},
    {ENFILE, FileOutcome::kNoHandle},
    {ENOSPC, FileOutcome::kNoRoom},
    {EDQUOT, FileOutcome::kNoRoom},
    {EFBIG, FileOutcome::kNoRoom},
    {EIO, FileOutcome::kDeviceFailure},
};

FileRequest g_request;
bool g_look_only = false;

FileOutcome OutcomeOf(int error) noexcept {
  g_request.error = error;
  for (const ErrnoOutcome& entry : kErrnoOutcomes) {
    if (entry.error == error) return entry.outcome;
  }
  return FileOutcome::kOther;
}

EntryKind KindOf(mode_t mode) noexcept {
  if (S_ISREG(mode)) return EntryKind::kRegular;
  if (S_ISDIR(mode)) return EntryKind::kFolder;
  if (S_ISCHR(mode)) return EntryKind::kCharacterDevice;
  if (S_ISBLK(mode)) return EntryKind::kBlockDevice;
  if (S_ISFIFO(mode)) return EntryKind::kFifo;
  return EntryKind::kSocket;
}

// What open(path, flags) would answer, from the entry's status and the
// access rights of the process; nothing is opened.
FileOutcome LookAt(const std::string& path, int flags, FileHandle* handle) {
  *handle = -1;
  struct stat st;
  if (RetryInterrupted([&] { return ::stat(path.c_str(), &st); }) != 0) {
    if (errno != ENOENT || (flags & O_CREAT) == 0) return OutcomeOf(errno);
    // A new entry needs a folder that takes one.
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    if (RetryInterrupted([&] {
          return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS);
        }) != 0) {
      return OutcomeOf(errno);
    }
    return FileOutcome::kDone;
  }
  g_request.kind = KindOf(st.st_mode);
  if (S_ISDIR(st.st_mode)) return OutcomeOf(EISDIR);
  const int access = (flags & O_ACCMODE) == O_RDONLY ? R_OK : W_OK;
  if (RetryInterrupted([&] { return ::faccessat(AT_FDCWD, path.c_str(), access, AT_EACCESS); }) !=
      0) {
    return OutcomeOf(errno);
  }
  return FileOutcome::kDone;
}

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
  g_request = FileRequest{path};
  if (g_look_only) return LookAt(path, flags, handle);
  const int fd = OpenDescriptor(path, flags);
  if (fd < 0) return OutcomeOf(errno);
  *handle = fd;
  return FileOutcome::kDone;
}

// Opens a file to be written for reading as well, so that the replacement of
// its content can read its old start back; a file whose mode forbids reading
// is opened for writing only. A look asks for the right to write either way,
// so its first answer stands.
FileOutcome OpenToReplace(const std::string& path, int flags, FileHandle* handle) {
  const FileOutcome outcome = Open(path, O_RDWR | flags, handle);
  if (outcome != FileOutcome::kAccessDenied || g_look_only) return outcome;
  return Open(path, O_WRONLY | flags, handle);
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
  // A look has found the kind already, and has refused a folder.
  if (outcome != FileOutcome::kDone || g_look_only) return outcome;
  struct stat st;
  if (RetryInterrupted([&] { return ::fstat(*handle, &st); }) == 0) {
    g_request.kind = KindOf(st.st_mode);
  }
  if (g_request.kind == EntryKind::kFolder) {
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

FileOutcome ReadBlock(FileHandle handle, char* buffer, std::size_t capacity,
                      std::size_t* got) {
  const ssize_t n = RetryInterrupted([&] { return ::read(handle, buffer, capacity); });
  if (n < 0) return OutcomeOf(errno);
  *got = static_cast<std::size_t>(n);
  return FileOutcome::kDone;
}

FileOutcome WriteBlock(FileHandle handle, std::string_view bytes,
                       std::size_t* written) {
  *written = 0;
  while (*written < bytes.size()) {
    const ssize_t n = RetryInterrupted(
        [&] { return ::write(handle, bytes.data() + *written, bytes.size() - *written); });
    if (n < 0) return OutcomeOf(errno);
    if (n == 0) return FileOutcome::kNoRoom;
    *written += static_cast<std::size_t>(n);
  }
  return FileOutcome::kDone;
}

namespace {

FileOutcome CutTo(FileHandle handle, off_t length) {
  const int result = RetryInterrupted([&] { return ::ftruncate(handle, length); });
  return result == 0 ? FileOutcome::kDone : OutcomeOf(errno);
}

// The old content is read back up to one byte more than a block, the most
// the channels write at once.
constexpr std::size_t kReadBack = 513;
constexpr off_t kNoCut = -1;

// The length to cut the old content of a file to before `bytes` go over it
// from its start: the length of the start the old content shares with them
// (the most of it that is a beginning of the new content), or kNoCut when
// the whole old content is a beginning of them. An old content that cannot
// be read back (a handle for writing only) shares nothing known: 0.
off_t SharedStart(FileHandle handle, std::string_view bytes) {
  char old[kReadBack];
  std::size_t seen = 0;
  std::size_t shared = 0;
  for (;;) {
    const ssize_t got = RetryInterrupted([&] {
      return ::pread(handle, old + seen, sizeof old - seen, static_cast<off_t>(seen));
    });
    if (got < 0) return 0;
    if (got == 0) return kNoCut;  // the end, and all of it shared
    seen += static_cast<std::size_t>(got);
    const std::size_t comparable = std::min(seen, bytes.size());
    while (shared < comparable && old[shared] == bytes[shared]) ++shared;
    if (shared < seen || seen == sizeof old) return static_cast<off_t>(shared);
  }
}

}  // namespace

FileOutcome TruncateFile(FileHandle handle) { return CutTo(handle, 0); }

FileOutcome ReplaceContent(FileHandle handle, std::string_view bytes,
                           std::size_t* written) {
  *written = 0;
  // Whenever the run ends, by any signal, the file must be its old content, a
  // beginning of the new one, or the new one. So the old content is first cut
  // to the start it shares with the bytes, which is a beginning of the new
  // content, and the bytes then go over it: no old byte ever follows a new
  // one, and none is left that differs from the new content. An old content
  // that is all a beginning of the bytes is not cut at all. Files rewritten
  // with much the same content (the headers of one collection share their
  // opening bytes) are rarely cut to nothing, and that matters: ext4 starts
  // writing a file out at its close when it was cut to length 0, its guard
  // for programs that replace files without a sync, which made each
  // replaced header cost ten times its own writing.
  const off_t keep = SharedStart(handle, bytes);
  if (keep != kNoCut) {
    const FileOutcome cut = CutTo(handle, keep);
    if (cut != FileOutcome::kDone) return cut;
  }
  const FileOutcome outcome = WriteBlock(handle, bytes, written);
  // A file that took only part of the bytes holds just that part.
  if (outcome != FileOutcome::kDone) CutTo(handle, static_cast<off_t>(*written));
  return outcome;
}

FileOutcome CloseFile(FileHandle handle) {
  // On Linux the handle is released even when close reports EINTR.
  if (::close(handle) == 0 || errno == EINTR) return FileOutcome::kDone;
  return OutcomeOf(errno);
}

FileOutcome LookUpEntry(const std::string& folder, std::string_view name,
                        std::string* found) {
  struct stat st;
  const std::string exact = JoinPath(folder, name);
  if (RetryInterrupted([&] { return ::lstat(exact.c_str(), &st); }) == 0) {
    found->assign(name);
    return FileOutcome::kDone;
  }
  if (errno != ENOENT) return OutcomeOf(errno);
  const int fd = OpenDescriptor(folder, O_RDONLY | O_DIRECTORY | O_NOATIME);
  DIR* dir = fd < 0 ? nullptr : RetryInterrupted([&] { return ::fdopendir(fd); });
  if (fd >= 0 && dir == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  if (dir == nullptr) return errno == ENOENT ? FileOutcome::kNoFolder : OutcomeOf(errno);
  // Every entry is seen before the answer is given: a folder that cannot be
  // read to its end (a device failure, a refusal) is a refusal, never "no
  // such name", which would have a second file made beside the one missed.
  bool matched = false;
  for (;;) {
    const dirent* entry = RetryInterrupted([&] {
      errno = 0;
      return ::readdir(dir);
    });
    if (entry == nullptr) break;
    const std::string_view candidate(entry->d_name);
    if (EqualIgnoringCase(candidate, name) &&
        (!matched || candidate < std::string_view(*found))) {
      found->assign(candidate);
      matched = true;
    }
  }
  const int error = errno;
  ::closedir(dir);
  if (error != 0) return OutcomeOf(error);
  return matched ? FileOutcome::kDone : FileOutcome::kNotFound;
}

const FileRequest& LastFileRequest() noexcept { return g_request; }

void ForgetFileRequest() noexcept { g_request = FileRequest{}; }

void SetLookOnly(bool look_only) noexcept { g_look_only = look_only; }

bool LookingOnly() noexcept { return g_look_only; }

NewFileRights RightsOfNewFiles() noexcept {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::geteuid() == 0) return {true, true};
  const mode_t mode = 0666 & ~mask;
  return {(mode & S_IRUSR) != 0, (mode & S_IWUSR) != 0};
}

int AccessDeniedError() noexcept { return EACCES; }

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
