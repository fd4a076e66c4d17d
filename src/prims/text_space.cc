#include "prims/text_space.h"

#include "prims/run.h"

namespace {
std::size_t g_in_use = 0;
}  // namespace

void ChargeTextSpace(std::size_t bytes, ErrorCode when_full) {
  if (bytes > kTextSpaceBytes - g_in_use) RaiseFatalError(when_full);
  g_in_use += bytes;
}

void RefundTextSpace(std::size_t bytes) noexcept { g_in_use -= bytes; }

std::size_t TextSpaceInUse() noexcept { return g_in_use; }
