// The run driver: the whole control flow of the header job.
#ifndef KVL71_HEADER_DRIVER_H_
#define KVL71_HEADER_DRIVER_H_

/// Clears the console, loads KVL.CFG and writes the header of every listing
/// it names; returns with every file closed. A failure raises its fatal
/// error (prims/run.h) and stops it where it is.
void UpdateAllHeaders();

#endif  // KVL71_HEADER_DRIVER_H_
