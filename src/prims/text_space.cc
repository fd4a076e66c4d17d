/*
 * Turns a charge that does not fit into the caller's error.
 */
#include "prims/text_space.h"

#include "prims/run.h"

namespace text_space_internal {

void TextSpaceFull(ErrorCode when_full) { RaiseFatalError(when_full); }

}  // namespace text_space_internal
