// File services of the host: open, create, read and write blocks, replace a
// file's content so that an interrupted run leaves no mix of old and new
// bytes, close, find a folder entry ignoring letter case, and the working
// folder. The text files reach the opens and the look-up through the seam
// of host/file_system.h.
//
// Every refusal comes back as a `FileOutcome`, a small host-neutral class of
// what went wrong; nothing here decides which error of the run it becomes.
// A call that a signal interrupts is made again (host/retry.h). Paths are
// host paths ("/" separated); handles are the host's own.
#ifndef KVL71_HOST_FILES_H_
#define KVL71_HOST_FILES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

using FileHandle = int;

/// What a file service did: done, or the class of its refusal.
enum class FileOutcome {
  kDone,
  kNotFound,        // no such entry (the folder exists)
  kNoFolder,        // a folder on the way is missing or is not a folder
  kIsFolder,        // the entry is a folder where a file is expected
  kAccessDenied,    // permissions forbid it
  kSharing,         // in use elsewhere, locked or busy
  kWriteProtected,  // the file system is read-only
  kNoHandle,        // no free handle in the process or the system
  kNoRoom,          // the medium, the quota or the file-size limit is full
  kDeviceFailure,   // the device reported an input/output error
  kOther,           // any other refusal
};

/// Opens an existing file for reading only. A folder is refused (kIsFolder).
FileOutcome OpenFileForReading(const std::string& path, FileHandle* handle);

/// Opens an existing file for writing, keeping its content; for reading as
/// well where its mode allows, so that ReplaceContent can read back its old
/// start. A symbolic link there is never followed and, like a FIFO, refused
/// as access denied, so that no write leaves the folder through a link.
FileOutcome OpenFileForWriting(const std::string& path, FileHandle* handle);

/// Creates the file empty when it is missing (read and write for everyone,
/// less the process's mask) and opens it as OpenFileForWriting does. The
/// handle is the creating one, so a mask that takes away the owner's write
/// right does not refuse the new file to the run that made it. A link there,
/// even one that points at nothing, is refused as OpenFileForWriting
/// refuses it: no file is made at its target.
FileOutcome CreateFileForWriting(const std::string& path, FileHandle* handle);

/// Reads up to `capacity` bytes with one read; `*got` is 0 at the end.
/// Here and below, `*refusal`, where given, is set to the system's error
/// number of a refusal (it is left as it is when the system gave none).
FileOutcome ReadBlock(FileHandle handle, char* buffer, std::size_t capacity, std::size_t* got,
                      int* refusal = nullptr);

/// Writes the bytes; `*written` is how many the file took. Anything short of
/// all of them is a refusal (kNoRoom when the file took no more).
FileOutcome WriteBlock(FileHandle handle, std::string_view bytes, std::size_t* written,
                       int* refusal = nullptr);

/// The replacement of a file's whole content by new bytes, written in order
/// from its start by ReplaceContent and ended by EndReplacement: how much of
/// the new content is written, and how far old bytes may still lie beyond it.
struct Replacement {
  bool started = false;       // the first bytes have gone to the file
  std::uint64_t written = 0;  // the length of the new content written so far
  std::uint64_t old_end = 0;  // old bytes lie from `written` to here (none when not beyond it)
};

/// Writes the next `bytes` of a file's new content, as WriteBlock writes
/// them: the first at the start of a file just opened for writing, later ones
/// after those before. Wherever the process is ended meanwhile, even by
/// SIGKILL, the file holds its old content, a beginning of the new content,
/// or the new content, and it is cut only where a write would otherwise
/// leave old bytes after new ones:
/// - the first write reads back the old start (where the handle allows) and
///   learns the old length; it goes over the old content uncut when it
///   reaches the old end, and leaves the file as it was when the old start is
///   these very bytes (the old bytes after them stay); otherwise the file is
///   cut first to the start the old content shares with the bytes (to
///   nothing when that cannot be read back);
/// - a later write while old bytes stay goes over them uncut when it reaches
///   the old end, and is made on a file cut to what was written when it
///   stops short of it;
/// - a write over old bytes that the file-size limit could take short is
///   made on a file cut as if it stopped short.
/// A file that takes only part of the bytes holds just the new content it
/// took.
FileOutcome ReplaceContent(FileHandle handle, Replacement* replacement, std::string_view bytes,
                           std::size_t* written, int* refusal = nullptr);

/// Ends a replacement: the file then holds the new content written and no
/// old byte after it; a file that was given no bytes is emptied.
FileOutcome EndReplacement(FileHandle handle, Replacement* replacement, int* refusal = nullptr);

/// Closes the handle; it is gone whatever the outcome.
FileOutcome CloseFile(FileHandle handle, int* refusal = nullptr);

/// Finds the entry `name` in `folder`: the entry of exactly that name, else
/// the first, in byte order, of the entries equal to it ignoring ASCII letter
/// case. `*found` is the entry's real name. kNotFound only when the whole
/// folder was read; a folder that cannot be read, or read to its end, gives
/// that refusal (kNoFolder when it is missing, or its entries vanish while
/// they are read).
/// `*refusal`, where given, is set to the system's error number of a
/// refusal.
FileOutcome LookUpEntry(const std::string& folder, std::string_view name, std::string* found,
                        int* refusal = nullptr);

/// The working folder of the process, as a host path.
FileOutcome WorkingFolder(std::string* path);

/// The class of a refusal the system reports by its error number, the
/// number kept in `*refusal` where given.
FileOutcome OutcomeOfError(int error, int* refusal = nullptr) noexcept;

/// What a file that this process creates lets the process itself do with
/// it once the creating handle is closed: its mode is read and write for
/// everyone less the process's mask, and only the owner's rights count
/// (all of them for the superuser).
struct NewFileRights {
  bool read;
  bool write;
};
NewFileRights RightsOfNewFiles() noexcept;

/// The system's text for an error number ("No such file or directory").
std::string SystemReason(int error);

}  // namespace host

#endif  // KVL71_HOST_FILES_H_
