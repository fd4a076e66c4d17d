// Text tables: text variables with indexes 0 .. N, all empty at creation.
// A table's elements take 4 bytes each of the text space while it lives.
#ifndef KVL71_PRIMS_TEXT_TABLE_H_
#define KVL71_PRIMS_TEXT_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "prims/text.h"

inline constexpr std::size_t kTextTableElementBytes = 4;

struct TextTable {
  TextTable() = default;
  TextTable(const TextTable&) = delete;
  TextTable& operator=(const TextTable&) = delete;
  ~TextTable();

  std::vector<Text> elements;
};

/// Gives `table` the elements 0 .. upper_bound, all empty. A negative bound
/// ends the run with 9; elements that do not fit in the text space with 7.
void CreateTextTable(TextTable& table, int16_t upper_bound, CallSite site = CallSite::current());

#endif  // KVL71_PRIMS_TEXT_TABLE_H_
