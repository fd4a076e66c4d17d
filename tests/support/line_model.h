// Test support: a plain model of the line rules, byte by byte, to check the
// line readers against: CR ends a line and takes an LF right after it along;
// an LF stays in the line, and so does a CR right after a run of LFs; 0x00 is
// dropped; nothing at or after the first 0x1A is delivered.
#ifndef KVL71_TESTS_SUPPORT_LINE_MODEL_H_
#define KVL71_TESTS_SUPPORT_LINE_MODEL_H_

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

/// The lines a reader that tests the end before each line gets from a file
/// holding `bytes`.
std::vector<std::string> ModelLines(std::string_view bytes);

}  // namespace testsupport

#endif  // KVL71_TESTS_SUPPORT_LINE_MODEL_H_
