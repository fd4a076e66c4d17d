// The file system as the text files reach it: the opens, the creation and the
// look-up of a folder entry, behind one small interface with two
// implementations. The run passes the real one, the host's own file services
// (host/files.h); kvl71 --check passes a look-only one, which answers each
// request as the real one would, from the entry's status and the access
// rights of the process, creates and changes nothing, and keeps what it met
// for the check to report. So that the check can take the run's own steps,
// the look-only one may stand in for the files a run writes: it reads
// regular files, and gives a file that would be written an anonymous file in
// memory in its place, which it hands back when that file is read.
#ifndef KVL71_HOST_FILE_SYSTEM_H_
#define KVL71_HOST_FILE_SYSTEM_H_

#include <string>
#include <string_view>
#include <vector>

#include "host/files.h"

namespace host {

/// The requests of the text files. An open that succeeds gives a handle of
/// the host, or kNoFileHandle where nothing was opened.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// As OpenFileForReading.
  virtual FileOutcome OpenForReading(const std::string& path, FileHandle* handle) = 0;
  /// As OpenFileForWriting.
  virtual FileOutcome OpenForWriting(const std::string& path, FileHandle* handle) = 0;
  /// As CreateFileForWriting.
  virtual FileOutcome CreateForWriting(const std::string& path, FileHandle* handle) = 0;
  /// As LookUpEntry.
  virtual FileOutcome LookUpEntry(const std::string& folder, std::string_view name,
                                  std::string* found) = 0;
};

/// The handle of an open that opened nothing.
inline constexpr FileHandle kNoFileHandle = -1;

/// The host's own file services.
FileSystem& RealFileSystem() noexcept;

/// What the entry a path names is.
enum class EntryKind {
  kNone,
  kRegular,
  kFolder,
  kCharacterDevice,
  kBlockDevice,
  kFifo,
  kSocket,
  kLink,  // a symbolic link where a file is written (it is not followed there)
};

/// An open or creation asked for: its host path, the kind of entry found
/// there, the system's error number of the last refusal since (0 when none),
/// and where a link refused there points.
struct FileRequest {
  std::string path;
  EntryKind kind = EntryKind::kNone;
  int error = 0;
  std::string link_target;
};

/// Looks only: every open and creation answers as the real one would, with
/// kNoFileHandle; the look-up of an entry reads the folder as the real one
/// does. It keeps the last open or creation asked for.
///
/// With stand-ins, an open for reading of a regular file opens it; an open
/// or creation for writing that would succeed gives a handle on an anonymous
/// file in memory, the file's stand-in, which later opens of that path get
/// (for reading from its start) as long as the rights that the process gives
/// new files allow it. The stand-ins live as long as the file system.
class LookOnlyFileSystem final : public FileSystem {
 public:
  explicit LookOnlyFileSystem(bool stand_ins = false) : stand_ins_(stand_ins) {}
  ~LookOnlyFileSystem() override;
  LookOnlyFileSystem(const LookOnlyFileSystem&) = delete;
  LookOnlyFileSystem& operator=(const LookOnlyFileSystem&) = delete;

  FileOutcome OpenForReading(const std::string& path, FileHandle* handle) override;
  FileOutcome OpenForWriting(const std::string& path, FileHandle* handle) override;
  FileOutcome CreateForWriting(const std::string& path, FileHandle* handle) override;
  FileOutcome LookUpEntry(const std::string& folder, std::string_view name,
                          std::string* found) override;

  /// The last open or creation asked for, with the refusals since.
  const FileRequest& LastRequest() const noexcept { return request_; }

  /// Forgets the last request, as if none had been asked for.
  void ForgetRequest() { request_ = FileRequest{}; }

 private:
  struct StandIn {
    std::string path;
    FileHandle handle;
    bool created;  // the file was not there: the process made it
  };

  FileOutcome Look(const std::string& path, bool writing, bool creating, FileHandle* handle);
  // Looks, and with stand-ins opens what a look allows.
  FileOutcome Open(const std::string& path, bool writing, bool creating, FileHandle* handle);
  // The answer to an open of a path a stand-in stands in for.
  FileOutcome OpenStandInAgain(const StandIn& stand_in, bool writing, FileHandle* handle);
  FileOutcome HandOut(FileHandle stand_in, FileHandle* handle);

  bool stand_ins_;
  std::vector<StandIn> stand_in_files_;
  FileRequest request_;
};

}  // namespace host

#endif  // KVL71_HOST_FILE_SYSTEM_H_
