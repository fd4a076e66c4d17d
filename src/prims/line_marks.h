// Line marks: one bit for each byte of a block, set when the byte is at most
// 0x1A, which takes in the four bytes a line treats specially (CR, LF, 0x00
// and 0x1A). The line reader finds the end of a line by looking at the bits
// of its bytes. A block is marked in one pass, 16 bytes at a time (SSE2) on
// x86-64, else byte by byte; both ways give the same marks.
#ifndef KVL71_PRIMS_LINE_MARKS_H_
#define KVL71_PRIMS_LINE_MARKS_H_

#include <cstddef>
#include <cstdint>

/// The bytes of a block, and the 64-bit words its marks take.
inline constexpr std::size_t kMarkedBytes = 512;
inline constexpr std::size_t kMarkWords = kMarkedBytes / 64;

/// The ways of marking a block.
enum class MarkWay { kBytes, kSse2 };

/// True when this build can mark a block `way`.
bool CanMark(MarkWay way) noexcept;

/// Sets `marks`: bit i % 64 of word i / 64 for each block[i] up to 0x1A, i
/// below `fill`; every bit from `fill` on is clear. The block starts on 64
/// bytes and all 512 of its bytes may be read. Marked the widest way the
/// build has.
void MarkLineBytes(const char* block, std::size_t fill, uint64_t* marks) noexcept;

/// MarkLineBytes, `way` (one that CanMark allows).
void MarkLineBytesBy(MarkWay way, const char* block, std::size_t fill, uint64_t* marks) noexcept;

#endif  // KVL71_PRIMS_LINE_MARKS_H_
