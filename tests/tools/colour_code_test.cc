// Splitting a header line into text and colour codes.
#include "hedview/colour_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The pieces as "text" and "<attribute in hex>" marks, for easy comparison.
std::vector<std::string> Marks(std::string_view line) {
  std::vector<std::string> marks;
  for (const hedview::LinePiece& piece : hedview::SplitColourCodes(line)) {
    if (piece.is_code) {
      char mark[8];
      std::snprintf(mark, sizeof mark, "<%02X>", piece.attribute);
      marks.push_back(mark);
      EXPECT_EQ(piece.text.size(), 4u);
    } else {
      marks.emplace_back(piece.text);
    }
  }
  return marks;
}

using Marks_ = std::vector<std::string>;

TEST(ColourCode, CodesAreAtXAndTwoHexDigitsAnywhereInTheLine) {
  const struct {
    const char* line;
    Marks_ pieces;
  } cases[] = {
      {"", {}},
      {"plain", {"plain"}},
      {"@X09| @X0Cab@X07", {"<09>", "| ", "<0C>", "ab", "<07>"}},
      {"@X1E@XF0", {"<1E>", "<F0>"}},
      {"@Xff@XaB", {"<FF>", "<AB>"}},
      // Not codes: shown as text, joined with the text around them.
      {"@XZZ@x12@X4", {"@XZZ@x12@X4"}},
      {"a@X0", {"a@X0"}},
      {"@@X0Fb", {"@", "<0F>", "b"}},
      {"@X0G@X0F", {"@X0G", "<0F>"}},
      {"x@", {"x@"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Marks(c.line), c.pieces);
  }
}

TEST(ColourCode, PiecesCoverTheLineInOrder) {
  const std::string line = "@X09\xda\xc4@XZ1 @X0C\xdc\xdf@X07";
  std::string joined;
  for (const hedview::LinePiece& piece : hedview::SplitColourCodes(line)) {
    joined += piece.text;
  }
  EXPECT_EQ(joined, line);
}

}  // namespace
