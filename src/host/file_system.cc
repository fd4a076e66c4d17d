#include "host/file_system.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "host/retry.h"

namespace host {

namespace {

class HostFileSystem final : public FileSystem {
 public:
  FileOutcome OpenForReading(const std::string& path, FileHandle* handle) override {
    return OpenFileForReading(path, handle);
  }
  FileOutcome OpenForWriting(const std::string& path, FileHandle* handle) override {
    return OpenFileForWriting(path, handle);
  }
  FileOutcome CreateForWriting(const std::string& path, FileHandle* handle) override {
    return CreateFileForWriting(path, handle);
  }
  FileOutcome LookUpEntry(const std::string& folder, std::string_view name,
                          std::string* found) override {
    return host::LookUpEntry(folder, name, found);
  }
};

EntryKind KindOf(mode_t mode) noexcept {
  if (S_ISREG(mode)) return EntryKind::kRegular;
  if (S_ISLNK(mode)) return EntryKind::kLink;
  if (S_ISDIR(mode)) return EntryKind::kFolder;
  if (S_ISCHR(mode)) return EntryKind::kCharacterDevice;
  if (S_ISBLK(mode)) return EntryKind::kBlockDevice;
  if (S_ISFIFO(mode)) return EntryKind::kFifo;
  return EntryKind::kSocket;
}

}  // namespace

FileSystem& RealFileSystem() noexcept {
  static HostFileSystem real;
  return real;
}

LookOnlyFileSystem::~LookOnlyFileSystem() {
  for (const StandIn& stand_in : stand_in_files_) ::close(stand_in.handle);
}

FileOutcome LookOnlyFileSystem::OpenForReading(const std::string& path, FileHandle* handle) {
  return Open(path, false, false, handle);
}

FileOutcome LookOnlyFileSystem::OpenForWriting(const std::string& path, FileHandle* handle) {
  return Open(path, true, false, handle);
}

FileOutcome LookOnlyFileSystem::CreateForWriting(const std::string& path, FileHandle* handle) {
  return Open(path, true, true, handle);
}

FileOutcome LookOnlyFileSystem::Open(const std::string& path, bool writing, bool creating,
                                     FileHandle* handle) {
  if (stand_ins_) {
    const auto kept = std::find_if(stand_in_files_.begin(), stand_in_files_.end(),
                                   [&](const StandIn& stand_in) { return stand_in.path == path; });
    if (kept != stand_in_files_.end()) {
      std::rotate(kept, kept + 1, stand_in_files_.end());  // the latest used last
      return OpenStandInAgain(stand_in_files_.back(), writing, handle);
    }
  }
  const FileOutcome outcome = Look(path, writing, creating, handle);
  if (outcome != FileOutcome::kDone || !stand_ins_) return outcome;
  if (!writing) {
    // Only a regular file is read; anything else stays unopened.
    if (request_.kind != EntryKind::kRegular) return outcome;
    return OpenFileForReading(path, handle);
  }
  // A run comes back only to COUNT, which it writes and reads at every
  // listing, never to a header it wrote; so the stand-ins of the files used
  // last are enough, and a collection of many listings holds no more
  // descriptors than a run does, but for these. The file in memory of the
  // one used least recently is emptied and stands in for the new path.
  int stand_in;
  if (stand_in_files_.size() == kKeptStandIns) {
    stand_in = stand_in_files_.front().handle;
    stand_in_files_.erase(stand_in_files_.begin());
    if (::ftruncate(stand_in, 0) != 0) {
      const int error = errno;
      ::close(stand_in);
      return OutcomeOfError(error, &request_.error);
    }
  } else {
    stand_in = ::memfd_create("kvl71-check", MFD_CLOEXEC);
    if (stand_in < 0) return OutcomeOfError(errno, &request_.error);
  }
  stand_in_files_.push_back({path, stand_in, request_.kind == EntryKind::kNone});
  return HandOut(stand_in, handle);
}

// A stand-in is read or written again as its file would be: one that the
// process made, where the rights that it gives new files let it; one that
// was there, where the file lets it.
FileOutcome LookOnlyFileSystem::OpenStandInAgain(const StandIn& stand_in, bool writing,
                                                 FileHandle* handle) {
  if (!stand_in.created) {
    const FileOutcome outcome = Look(stand_in.path, writing, false, handle);
    if (outcome != FileOutcome::kDone) return outcome;
    return HandOut(stand_in.handle, handle);
  }
  *handle = kNoFileHandle;
  request_ = FileRequest{};
  request_.path = stand_in.path;
  const NewFileRights rights = RightsOfNewFiles();
  if (!(writing ? rights.write : rights.read)) return OutcomeOfError(EACCES, &request_.error);
  return HandOut(stand_in.handle, handle);
}

// A handle of a stand-in's own, at its start.
FileOutcome LookOnlyFileSystem::HandOut(FileHandle stand_in, FileHandle* handle) {
  const int fd = ::dup(stand_in);
  if (fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    return OutcomeOfError(error, &request_.error);
  }
  *handle = fd;
  return FileOutcome::kDone;
}

FileOutcome LookOnlyFileSystem::LookUpEntry(const std::string& folder, std::string_view name,
                                            std::string* found) {
  return host::LookUpEntry(folder, name, found, &request_.error);
}

// What the real open would answer, from the entry's status (the link itself
// where a file is written) and the access rights of the process.
FileOutcome LookOnlyFileSystem::Look(const std::string& path, bool writing, bool creating,
                                     FileHandle* handle) {
  *handle = kNoFileHandle;
  request_ = FileRequest{};
  request_.path = path;
  struct stat st;
  if (RetryInterrupted(
          [&] { return writing ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st); }) != 0) {
    if (errno != ENOENT || !creating) return OutcomeOfError(errno, &request_.error);
    // A new entry needs a folder that takes one.
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    if (RetryInterrupted(
            [&] { return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS); }) != 0) {
      return OutcomeOfError(errno, &request_.error);
    }
    return FileOutcome::kDone;
  }
  request_.kind = KindOf(st.st_mode);
  // Where a file is written, a link (never followed) and a FIFO are refused.
  if (writing && (S_ISLNK(st.st_mode) || S_ISFIFO(st.st_mode))) {
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    if (n > 0) request_.link_target.assign(target, static_cast<std::size_t>(n));
    return FileOutcome::kAccessDenied;
  }
  // A socket cannot be opened as a file.
  if (S_ISSOCK(st.st_mode)) return OutcomeOfError(ENXIO, &request_.error);
  if (S_ISDIR(st.st_mode)) return OutcomeOfError(EISDIR, &request_.error);
  const int access = writing ? W_OK : R_OK;
  if (RetryInterrupted([&] { return ::faccessat(AT_FDCWD, path.c_str(), access, AT_EACCESS); }) !=
      0) {
    return OutcomeOfError(errno, &request_.error);
  }
  return FileOutcome::kDone;
}

}  // namespace host
