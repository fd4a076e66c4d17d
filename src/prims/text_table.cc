/*
 * Creates text tables and keeps their element charge in step with the vector's size.
 */
#include "prims/text_table.h"

#include "prims/run.h"
#include "prims/text_space.h"

TextTable::~TextTable() { RefundTextSpace(elements.size() * kTextTableElementBytes); }

void CreateTextTable(TextTable& table, int16_t upper_bound, CallSite site) {
  const ProgramStep step(site);
  if (upper_bound < 0) RaiseFatalError(ErrorCode::SubscriptOutOfRange);
  const auto count = static_cast<std::size_t>(upper_bound) + 1;
  // Charged before the old elements are refunded, so re-creating a table needs room for both.
  ChargeTextSpace(count * kTextTableElementBytes, ErrorCode::OutOfMemory);
  RefundTextSpace(table.elements.size() * kTextTableElementBytes);
  table.elements.clear();
  table.elements.resize(count);
}
