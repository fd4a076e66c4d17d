// The lock that makes runs in one working folder take turns.
//
// Every run writes its figures into the folder's scratch file and reads them
// back, so two runs there at once could read each other's. A run therefore
// holds an exclusive advisory lock (flock) on the working folder itself for
// as long as it lasts: an object that every run in the folder shares, that
// the run never removes or replaces, and that nothing reading the collection
// opens, so a lock that a user takes around a run on one of its files
// (`flock KVL.CFG kvl71`) is another lock and cannot wait for this one.
#ifndef KVL71_HOST_FOLDER_LOCK_H_
#define KVL71_HOST_FOLDER_LOCK_H_

namespace host {

/// Takes the lock on the working folder, waiting while another process holds
/// it, and keeps it until the process ends. Returns whether it is held: false
/// when the folder cannot be opened for reading or its file system offers no
/// such lock (a network file system without it), and the process then goes
/// on without. A second call keeps the lock it holds.
bool LockWorkingFolder() noexcept;

}  // namespace host

#endif  // KVL71_HOST_FOLDER_LOCK_H_
