#include "prims/line_marks.h"

#include <algorithm>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

constexpr unsigned char kHighest = 0x1A;

void MarkBytes(const char* block, uint64_t* marks) noexcept {
  for (std::size_t word = 0; word < kMarkWords; ++word) {
    uint64_t found = 0;
    for (std::size_t i = 0; i < 64; ++i) {
      if (static_cast<unsigned char>(block[word * 64 + i]) <= kHighest) found |= uint64_t{1} << i;
    }
    marks[word] = found;
  }
}

#if defined(__x86_64__)
// 0x9A minus a byte, held at 0 (unsigned saturation), has its high bit set
// just for the bytes up to 0x1A: one operation for 16 bytes, whose high bits
// are the marks.
void MarkSse2(const char* block, uint64_t* marks) noexcept {
  const __m128i top = _mm_set1_epi8(static_cast<char>(kHighest + 0x80));
  for (std::size_t word = 0; word < kMarkWords; ++word) {
    uint64_t found = 0;
    for (std::size_t part = 0; part < 4; ++part) {
      const auto* bytes = reinterpret_cast<const __m128i*>(block + word * 64 + part * 16);
      const __m128i hits = _mm_subs_epu8(top, _mm_load_si128(bytes));
      found |= uint64_t{static_cast<unsigned>(_mm_movemask_epi8(hits))} << (part * 16);
    }
    marks[word] = found;
  }
}

constexpr MarkWay kWidest = MarkWay::kSse2;  // every x86-64 processor has it
#else
constexpr MarkWay kWidest = MarkWay::kBytes;
#endif

}  // namespace

bool CanMark(MarkWay way) noexcept { return way == MarkWay::kBytes || way == kWidest; }

void MarkLineBytesBy(MarkWay way, const char* block, std::size_t fill, uint64_t* marks) noexcept {
  switch (way) {
#if defined(__x86_64__)
    case MarkWay::kSse2: MarkSse2(block, marks); break;
#endif
    default: MarkBytes(block, marks); break;
  }
  // The bytes from the fill on are left from an earlier block.
  const std::size_t last = fill / 64;
  if (last < kMarkWords) {
    marks[last] &= (uint64_t{1} << (fill % 64)) - 1;
    std::fill(marks + last + 1, marks + kMarkWords, uint64_t{0});
  }
}

void MarkLineBytes(const char* block, std::size_t fill, uint64_t* marks) noexcept {
  MarkLineBytesBy(kWidest, block, fill, marks);
}
