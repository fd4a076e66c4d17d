// The text space: one budget of 59,000 bytes shared by every live text, the
// text tables (4 bytes an element) and the 512-byte buffers of open channels.
// Bytes are charged when a text grows or a buffer is set up and given back the
// moment they are released, so only what is held at once counts.
#ifndef KVL71_PRIMS_TEXT_SPACE_H_
#define KVL71_PRIMS_TEXT_SPACE_H_

#include <cstddef>

#include "prims/errors.h"

inline constexpr std::size_t kTextSpaceBytes = 59000;

namespace text_space_internal {
/// The bytes held now; only the functions below change it.
inline std::size_t g_in_use = 0;
/// Ends the run with `when_full`.
[[noreturn]] void TextSpaceFull(ErrorCode when_full);
}  // namespace text_space_internal

/// Takes `bytes` from the text space; when they do not fit, the run ends with
/// `when_full` (14 for texts, 7 for tables and channel buffers). Every text
/// that grows charges it, so it is defined here, to be inlined.
inline void ChargeTextSpace(std::size_t bytes, ErrorCode when_full) {
  using text_space_internal::g_in_use;
  if (bytes > kTextSpaceBytes - g_in_use) text_space_internal::TextSpaceFull(when_full);
  g_in_use += bytes;
}

/// Gives `bytes` back to the text space.
inline void RefundTextSpace(std::size_t bytes) noexcept { text_space_internal::g_in_use -= bytes; }

/// The bytes held now.
inline std::size_t TextSpaceInUse() noexcept { return text_space_internal::g_in_use; }

#endif  // KVL71_PRIMS_TEXT_SPACE_H_
