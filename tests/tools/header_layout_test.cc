// Telling a header file from any other file.
#include "hedview/header_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A header of the right layout whose lines are filled with `fill`.
std::string WellFormed(char fill = 'x') {
  std::string bytes;
  for (std::size_t k = 0; k < hedview::kHeaderLineLengths.size(); ++k) {
    if (k > 0) bytes += "\r\n";
    bytes += std::string(hedview::kHeaderLineLengths[k], fill);
  }
  return bytes;
}

TEST(HeaderLayout, SevenLinesOfTheHeaderLengthsAreAHeader) {
  const std::string bytes = WellFormed();
  ASSERT_EQ(bytes.size(), 750u);
  const auto lines = hedview::SplitHeader(bytes);
  ASSERT_TRUE(lines.has_value());
  for (std::size_t k = 0; k < lines->size(); ++k) {
    EXPECT_EQ((*lines)[k], std::string(hedview::kHeaderLineLengths[k], 'x'));
  }
}

TEST(HeaderLayout, LineContentIsNotJudged) {
  std::string bytes = WellFormed('\n');  // LF and CR bytes inside lines
  bytes[5] = '\r';
  EXPECT_TRUE(hedview::SplitHeader(bytes).has_value());
}

TEST(HeaderLayout, OtherFilesAreNotHeaders) {
  const std::string good = WellFormed();
  std::string moved = good;  // line 1 one byte shorter, line 2 one longer
  moved.replace(85, 3, "\r\nx");
  std::string lf_only = good;
  lf_only[86] = 'x';
  for (const std::string& bytes : {std::string(), good.substr(0, 749), good + "x", good + "\r\n",
                                   moved, lf_only, std::string(750, 'x')}) {
    SCOPED_TRACE(bytes.size());
    EXPECT_FALSE(hedview::SplitHeader(bytes).has_value());
  }
}

}  // namespace
