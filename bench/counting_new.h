// A global operator new that counts its calls, for the microbenchmarks: a
// program linked with counting_new.cc can tell how many allocations a stretch
// of code made.
#ifndef KVL71_BENCH_COUNTING_NEW_H_
#define KVL71_BENCH_COUNTING_NEW_H_

namespace bench {

/// The number of operator new calls (every form) so far.
long AllocationCount() noexcept;

}  // namespace bench

#endif  // KVL71_BENCH_COUNTING_NEW_H_
