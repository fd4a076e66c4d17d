// The run driver: the whole control flow of the header job.
#ifndef KVL71_HEADER_DRIVER_H_
#define KVL71_HEADER_DRIVER_H_

/// Clears the console, loads KVL.CFG and writes the header of every listing
/// it names; ends the run (it never returns).
[[noreturn]] void UpdateAllHeaders();

#endif  // KVL71_HEADER_DRIVER_H_
