// The lock that makes runs in one working folder take turns.
//
// Every run writes its figures into the folder's scratch file and reads them
// back, so two runs there at once could read each other's. A run therefore
// holds an exclusive advisory lock (flock) on the working folder itself for
// as long as it has files open: an object that every run in the folder
// shares, that the run never removes or replaces, and that nothing reading
// the collection opens, so a lock that a user takes around a run on one of
// its files (`flock KVL.CFG kvl71`) is another lock and cannot wait for this
// one. A folder that the run may enter and write but not read (mode 0333)
// cannot be opened to be locked; there the lock is taken on a stand-in, a
// file of the folder that every run reads first (the configuration).
//
// A run that has waited about a second for the lock says so on standard
// error, once; where the file system has no such lock at all, the run says
// so there too and goes on without it.
#ifndef KVL71_HOST_FOLDER_LOCK_H_
#define KVL71_HOST_FOLDER_LOCK_H_

#include <string_view>

namespace host {

/// How long a run waits for the lock before it says that it waits.
inline constexpr int kLockWaitNoticeMilliseconds = 1000;

/// Takes the lock on the working folder, or on the file `stand_in` of it
/// when the folder cannot be opened for reading, waiting while another
/// process holds it, and keeps it until UnlockWorkingFolder or the end of
/// the process. Returns whether it is held: false, with a line on standard
/// error, when the file system offers no such lock; false, silently, when
/// neither the folder nor a regular file `stand_in` can be opened (a run
/// then ends at the configuration). A second call keeps the lock it holds.
bool LockWorkingFolder(std::string_view stand_in) noexcept;

/// Lets the lock go; nothing when none is held.
void UnlockWorkingFolder() noexcept;

}  // namespace host

#endif  // KVL71_HOST_FOLDER_LOCK_H_
