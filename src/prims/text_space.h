// The text space: one budget of 59,000 bytes shared by every live text, the
// text tables (4 bytes an element) and the 512-byte buffers of open channels.
// Bytes are charged when a text grows or a buffer is set up and given back the
// moment they are released, so only what is held at once counts.
#ifndef KVL71_PRIMS_TEXT_SPACE_H_
#define KVL71_PRIMS_TEXT_SPACE_H_

#include <cstddef>

#include "prims/errors.h"

inline constexpr std::size_t kTextSpaceBytes = 59000;

/// Takes `bytes` from the text space; when they do not fit, the run ends with
/// `when_full` (14 for texts, 7 for tables and channel buffers).
void ChargeTextSpace(std::size_t bytes, ErrorCode when_full);

/// Gives `bytes` back to the text space.
void RefundTextSpace(std::size_t bytes) noexcept;

/// The bytes held now.
std::size_t TextSpaceInUse() noexcept;

#endif  // KVL71_PRIMS_TEXT_SPACE_H_
