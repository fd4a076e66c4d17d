#include "host/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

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
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT || (flags & O_CREAT) == 0) return OutcomeOf(errno);
    // A new entry needs a folder that takes one.
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
      return OutcomeOf(errno);
    }
    return FileOutcome::kDone;
  }
  g_request.kind = KindOf(st.st_mode);
  if (S_ISDIR(st.st_mode)) return OutcomeOf(EISDIR);
  const int access = (flags & O_ACCMODE) == O_RDONLY ? R_OK : W_OK;
  if (::faccessat(AT_FDCWD, path.c_str(), access, AT_EACCESS) != 0) return OutcomeOf(errno);
  return FileOutcome::kDone;
}

FileOutcome Open(const std::string& path, int flags, FileHandle* handle) {
  g_request = FileRequest{path};
  if (g_look_only) return LookAt(path, flags, handle);
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return OutcomeOf(errno);
  *handle = fd;
  return FileOutcome::kDone;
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
  // Reading leaves the access time as it was, where the owner may ask so.
  FileOutcome outcome = Open(path, O_RDONLY | O_NOATIME, handle);
  if (outcome == FileOutcome::kAccessDenied && g_request.error == EPERM) {
    outcome = Open(path, O_RDONLY, handle);
  }
  if (outcome != FileOutcome::kDone) return outcome;
  struct stat st;
  if (::fstat(*handle, &st) == 0) g_request.kind = KindOf(st.st_mode);
  if (g_request.kind == EntryKind::kFolder) {
    ::close(*handle);
    return OutcomeOf(EISDIR);
  }
  return FileOutcome::kDone;
}

FileOutcome OpenFileForWriting(const std::string& path, FileHandle* handle) {
  return Open(path, O_WRONLY, handle);
}

FileOutcome CreateFileForWriting(const std::string& path, FileHandle* handle) {
  return Open(path, O_WRONLY | O_CREAT, handle);
}

FileOutcome ReadBlock(FileHandle handle, char* buffer, std::size_t capacity,
                      std::size_t* got) {
  ssize_t n;
  do {
    n = ::read(handle, buffer, capacity);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return OutcomeOf(errno);
  *got = static_cast<std::size_t>(n);
  return FileOutcome::kDone;
}

FileOutcome WriteBlock(FileHandle handle, std::string_view bytes,
                       std::size_t* written) {
  *written = 0;
  while (*written < bytes.size()) {
    const ssize_t n = ::write(handle, bytes.data() + *written,
                              bytes.size() - *written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return OutcomeOf(errno);
    if (n == 0) return FileOutcome::kNoRoom;
    *written += static_cast<std::size_t>(n);
  }
  return FileOutcome::kDone;
}

namespace {

FileOutcome CutTo(FileHandle handle, off_t length) {
  int result;
  do {
    result = ::ftruncate(handle, length);
  } while (result < 0 && errno == EINTR);
  return result == 0 ? FileOutcome::kDone : OutcomeOf(errno);
}

}  // namespace

FileOutcome TruncateFile(FileHandle handle) { return CutTo(handle, 0); }

FileOutcome ReplaceContent(FileHandle handle, std::string_view bytes,
                           std::size_t* written) {
  *written = 0;
  // A file longer than the bytes is first cut to their length, never to
  // nothing; the bytes then go over its start. No old byte ever follows a new
  // one, and a file no longer than the bytes is not cut at all. (ext4 starts
  // writing a file out at its close when it was cut to length 0, its guard
  // for programs that replace files without a sync; that made each replaced
  // header cost ten times its own writing.)
  struct stat st;
  if (::fstat(handle, &st) != 0) return OutcomeOf(errno);
  if (st.st_size > static_cast<off_t>(bytes.size())) {
    const FileOutcome cut = CutTo(handle, static_cast<off_t>(bytes.size()));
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
  if (::lstat(JoinPath(folder, name).c_str(), &st) == 0) {
    found->assign(name);
    return FileOutcome::kDone;
  }
  if (errno != ENOENT) return OutcomeOf(errno);
  // Listed without touching the folder's access time, where the owner may
  // ask so.
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOATIME);
  if (fd < 0 && errno == EPERM) fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
  if (fd >= 0 && dir == nullptr) ::close(fd);
  if (dir == nullptr) {
    // A folder that exists but cannot be listed has no other match to offer.
    if (errno == EACCES) return FileOutcome::kNotFound;
    return errno == ENOENT ? FileOutcome::kNoFolder : OutcomeOf(errno);
  }
  bool matched = false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view candidate(entry->d_name);
    if (EqualIgnoringCase(candidate, name) &&
        (!matched || candidate < std::string_view(*found))) {
      found->assign(candidate);
      matched = true;
    }
  }
  ::closedir(dir);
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
  if (::getcwd(buffer, sizeof buffer) == nullptr) return OutcomeOf(errno);
  path->assign(buffer);
  return FileOutcome::kDone;
}

}  // namespace host
