// The layout of a header file, as hedview accepts it.
//
// A header file is exactly 750 bytes: seven lines of 86, 110, 102, 114, 102,
// 138 and 86 bytes of code page 437, the first six each followed by CR LF,
// the last followed by nothing. Any other file is not a header. The bytes
// inside the lines are not judged.
#ifndef HEDVIEW_HEADER_LAYOUT_H_
#define HEDVIEW_HEADER_LAYOUT_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace hedview {

/// The lengths of the seven header lines, without line ends.
inline constexpr std::array<std::size_t, 7> kHeaderLineLengths = {86, 110, 102, 114, 102, 138, 86};

/// The size of every header file.
inline constexpr std::size_t kHeaderFileSize = 750;

using HeaderLines = std::array<std::string_view, 7>;

/// The seven lines of `bytes` (pointing into it), or nothing when `bytes` is
/// not a header file.
std::optional<HeaderLines> SplitHeader(std::string_view bytes);

}  // namespace hedview

#endif  // HEDVIEW_HEADER_LAYOUT_H_
