/*
 * Compares each byte of a block with a limit and packs the results into 64-bit words, one bit a
 * byte. The widest method the processor has is chosen once, during static initialization.
 * MarkLineBytes hands that choice to MarkLineBytesBy, which marks the whole block and then clears
 * the bits from the fill on.
 */
#include "prims/line_marks.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr unsigned char kHighest = 0x1A;

void MarkBytes(const char* block, uint64_t* marks) noexcept {
  for (std::size_t word = 0; word < kMarkWords; ++word) {
    uint64_t found = 0;
    for (std::size_t i = 0; i < 64; ++i) {
      // Without the cast, bytes from 0x80 up would be negative where char is signed, and would be
      // marked.
      if (static_cast<unsigned char>(block[word * 64 + i]) <= kHighest) found |= uint64_t{1} << i;
    }
    marks[word] = found;
  }
}

#if defined(__x86_64__)
void MarkSse2(const char* block, uint64_t* marks) noexcept {
  const __m128i highest = _mm_set1_epi8(static_cast<char>(kHighest));
  for (std::size_t word = 0; word < kMarkWords; ++word) {
    uint64_t found = 0;
    for (std::size_t part = 0; part < 4; ++part) {
      const auto* bytes = reinterpret_cast<const __m128i*>(block + word * 64 + part * 16);
      const __m128i v = _mm_load_si128(bytes);
      // SSE2 has no unsigned byte comparison, so a byte is a hit when its minimum with the limit
      // is itself: 0x0D stays 0x0D, while 0x41 becomes 0x1A and differs.
      const __m128i hits = _mm_cmpeq_epi8(_mm_min_epu8(v, highest), v);
      found |= uint64_t{static_cast<unsigned>(_mm_movemask_epi8(hits))} << (part * 16);
    }
    marks[word] = found;
  }
}

// Compiled for AVX2 whatever the build's target, so it must run only where the processor has it.
[[gnu::target("avx2")]] void MarkAvx2(const char* block, uint64_t* marks) noexcept {
  const __m256i highest = _mm256_set1_epi8(static_cast<char>(kHighest));
  for (std::size_t word = 0; word < kMarkWords; ++word) {
    const auto* halves = reinterpret_cast<const __m256i*>(block + word * 64);
    const __m256i low = _mm256_load_si256(halves);
    const __m256i high = _mm256_load_si256(halves + 1);
    const auto low_hits = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(low, highest), low)));
    const auto high_hits = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(high, highest), high)));
    marks[word] = uint64_t{low_hits} | uint64_t{high_hits} << 32;
  }
}
#endif

MarkWay WidestWay() noexcept {
#if defined(__x86_64__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? MarkWay::kAvx2 : MarkWay::kSse2;
#else
  return MarkWay::kBytes;
#endif
}

const MarkWay g_widest = WidestWay();

}  // namespace

bool CanMark(MarkWay way) noexcept {
  return way == MarkWay::kBytes || (way == MarkWay::kSse2 && g_widest != MarkWay::kBytes) ||
         way == g_widest;
}

void MarkLineBytesBy(MarkWay way, const char* block, std::size_t fill, uint64_t* marks) noexcept {
  switch (way) {
#if defined(__x86_64__)
    case MarkWay::kAvx2: MarkAvx2(block, marks); break;
    case MarkWay::kSse2: MarkSse2(block, marks); break;
#endif
    default: MarkBytes(block, marks); break;
  }
  // The bytes from the fill on are left from an earlier block.
  const std::size_t last = fill / 64;
  // A fill of 512 gives word 8 and skips this. A fill of 70 keeps bits 0 to 5 of word 1 and zeroes
  // words 2 to 7.
  if (last < kMarkWords) {
    marks[last] &= (uint64_t{1} << (fill % 64)) - 1;
    std::fill(marks + last + 1, marks + kMarkWords, uint64_t{0});
  }
}

void MarkLineBytes(const char* block, std::size_t fill, uint64_t* marks) noexcept {
  MarkLineBytesBy(g_widest, block, fill, marks);
}
