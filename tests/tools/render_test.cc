// hedview's rendering: the codes, the line ends, and control bytes kept
// away from the terminal.
#include "hedview/render.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Render, ControlBytesInTextsAreShownAsReplacementCharacters) {
  const std::string with_escape = "Desc \x1b[2J\x07 tab\there";
  hedview::HeaderLines lines = {"a", with_escape, "@X0Fb\xDA", "", "\x7f", "c", "d"};
  const std::string plain = hedview::RenderHeader(lines, false);
  EXPECT_EQ(plain,
            "a\nDesc \xEF\xBF\xBD[2J\xEF\xBF\xBD tab\xEF\xBF\xBDhere\nb\xE2\x94\x8C\n\n"
            "\xEF\xBF\xBD\nc\nd\n");
  const std::string coloured = hedview::RenderHeader(lines, true);
  EXPECT_EQ(coloured.find('\x07'), std::string::npos);
  EXPECT_EQ(coloured.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(coloured.find("\x1b["), std::string::npos);  // its own colour sequences stay
}

}  // namespace
