// Generated listing lines for the benchmarks: entry lines shaped like
// "ARCHIVE1.ZIP   123456 01-15-94  First sample archive" (name in columns 1 to
// 12, size right-aligned in columns 15 to 21, date in columns 23 to 30, the
// description from column 33), continuation lines of 32 blanks and text,
// remarks beginning with "%", and now and then an empty line. The generator
// is seeded and uses its own arithmetic only, so a seed gives the same bytes
// on every machine and every run.
#ifndef KVL71_BENCH_LISTING_LINES_H_
#define KVL71_BENCH_LISTING_LINES_H_

#include <cstdint>
#include <string>

namespace bench {

/// splitmix64: small, fast and the same everywhere.
struct Random {
  uint64_t state;
  uint64_t Next() noexcept;
  /// A number in 0 .. bound - 1.
  uint32_t Below(uint32_t bound) noexcept;
};

/// Appends one listing line with its CR LF to `out`. Returns true when the
/// line is an entry line, and then adds its size to `*size`.
bool AppendListingLine(Random& random, std::string& out, uint64_t* size);

/// The bytes of one listing of about `bytes` bytes (whole lines).
std::string MakeListing(uint64_t seed, uint64_t bytes);

}  // namespace bench

#endif  // KVL71_BENCH_LISTING_LINES_H_
