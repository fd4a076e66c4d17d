#include "prims/line_marks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

struct alignas(64) Block {
  char bytes[kMarkedBytes];
};

// The marks by their definition: one byte at a time.
void ModelMarks(const Block& block, std::size_t fill, uint64_t* marks) {
  for (std::size_t word = 0; word < kMarkWords; ++word) marks[word] = 0;
  for (std::size_t i = 0; i < fill; ++i) {
    if (static_cast<unsigned char>(block.bytes[i]) <= 0x1A)
      marks[i / 64] |= uint64_t{1} << (i % 64);
  }
}

std::string Way(MarkWay way) {
  switch (way) {
    case MarkWay::kBytes: return "bytes";
    case MarkWay::kSse2: return "SSE2";
  }
  return "?";
}

// Every way this build has, and the one MarkLineBytes takes, marks
// exactly the bytes up to 0x1A below the fill, whatever the marks held from
// an earlier block.
TEST(LineMarks, EveryWayMarksTheBytesUpTo0x1ABelowTheFill) {
  Block all;
  for (std::size_t i = 0; i < kMarkedBytes; ++i) all.bytes[i] = static_cast<char>(i % 256);
  std::mt19937 random(71);
  // Bytes around the edge and the line bytes, often, so that every lane
  // meets both sides of it.
  const unsigned char kinds[] = {0x00, 0x0A, 0x0D, 0x19, 0x1A, 0x1B, 0x20, 0x7F, 0x80, 0xFF, 'a'};
  int ways = 0;
  for (const MarkWay way : {MarkWay::kBytes, MarkWay::kSse2}) {
    if (!CanMark(way)) continue;
    ++ways;
    for (int round = 0; round < 200; ++round) {
      Block block = all;
      if (round > 0) {
        for (char& byte : block.bytes) byte = static_cast<char>(kinds[random() % sizeof kinds]);
      }
      for (std::size_t fill = 0; fill <= kMarkedBytes; fill += round == 0 ? 1 : 37) {
        uint64_t expected[kMarkWords];
        ModelMarks(block, fill, expected);
        uint64_t marks[kMarkWords];
        for (uint64_t& word : marks) word = ~uint64_t{0};  // left from before
        MarkLineBytesBy(way, block.bytes, fill, marks);
        for (std::size_t word = 0; word < kMarkWords; ++word) {
          ASSERT_EQ(marks[word], expected[word])
              << Way(way) << ", fill " << fill << ", word " << word;
        }
        MarkLineBytes(block.bytes, fill, marks);
        for (std::size_t word = 0; word < kMarkWords; ++word) {
          ASSERT_EQ(marks[word], expected[word])
              << "widest way, fill " << fill << ", word " << word;
        }
      }
    }
  }
#if defined(__x86_64__)
  EXPECT_TRUE(CanMark(MarkWay::kSse2));  // every x86-64 processor has it
#endif
  EXPECT_GE(ways, 1);
}

}  // namespace
