// Texts: the edge rules of the text operations and the text space.
#include "prims/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "prims/text_space.h"
#include "support/in_process.h"

namespace {

using testsupport::EndStatusOf;

// Start positions count from 1, so start 15 with size 7 covers columns 15 to 21. A line that ends
// inside the field gives what it has: 18 letters give columns 15 to 18, "OPQR". A line that ends
// before it gives an empty text, not an error.
TEST(Text, MiddlePartTakesSizeFieldColumns) {
  struct Case {
    std::size_t length;
    std::string expected;
  };
  const std::string line = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::vector<Case> cases = {{0, ""},      {10, ""},        {14, ""},       {15, "O"},
                                   {18, "OPQR"}, {21, "OPQRSTU"}, {26, "OPQRSTU"}};
  for (const Case& c : cases) {
    EXPECT_EQ(MiddlePart(line.substr(0, c.length), 15, 7).view(), c.expected)
        << "length " << c.length;
  }
  EXPECT_EQ(MiddlePart(" 7", 2, 1).view(), "7");
  EXPECT_EQ(MiddlePart(" 12", 2, 2).view(), "12");
  EXPECT_EQ(MiddlePart("abc", 2, 0).view(), "");
  // A start just past the end (4 in a text of 3) is allowed here and gives an empty text, while
  // OverlayText ends the run with 5 for the same position.
  EXPECT_EQ(MiddlePart("abc", 4, 5).view(), "");
}

TEST(Text, LeftPartAndEquality) {
  EXPECT_EQ(LeftPart("", 1).view(), "");
  EXPECT_FALSE(TextsEqual(LeftPart("", 1), "%"));
  EXPECT_FALSE(TextsEqual(LeftPart("", 1), " "));
  EXPECT_EQ(LeftPart("abc", 4).view(), "abc");
  EXPECT_EQ(LeftPart("@X0C remark", 4).view(), "@X0C");
  EXPECT_EQ(LeftPart("abc", 0).view(), "");
  EXPECT_FALSE(TextsEqual("%", "%x"));
  EXPECT_FALSE(TextsEqual(" ", ""));
  EXPECT_FALSE(TextsEqual("abc", "ABC"));
  // The length is passed explicitly because a plain literal would stop at the zero byte and
  // compare only "a".
  EXPECT_TRUE(TextsEqual(std::string("a\0b", 3), std::string("a\0b", 3)));
  EXPECT_EQ(TextLength(std::string(300, 'x')), 300);
}

TEST(Text, OverlayReplacesInPlaceAndKeepsLength) {
  Text line(std::string(114, '.'));
  // Columns 49 to 84 are replaced and the last 4 of the 40 source bytes are dropped: 48 + 36 + 30
  // = 114.
  OverlayText(line, 49, 36, std::string(40, 'D'));
  EXPECT_EQ(line.size(), 114u);
  EXPECT_EQ(line.view(), std::string(48, '.') + std::string(36, 'D') + std::string(30, '.'));

  Text cell(std::string(50, '.'));
  // A source shorter than the count replaces only its own length, without padding: 39 + 2 + 9 =
  // 50.
  OverlayText(cell, 40, 6, "ab");
  EXPECT_EQ(cell.view(), std::string(39, '.') + "ab" + std::string(9, '.'));

  Text unchanged("template");
  OverlayText(unchanged, 3, 4, "");
  EXPECT_EQ(unchanged.view(), "template");

  Text tail(std::string(138, '.'));
  OverlayText(tail, 135, 4, "@X07@@");
  EXPECT_EQ(tail.view(), std::string(134, '.') + "@X07");
  OverlayText(tail, 137, 4, "abcd");  // cut at the end of the target
  EXPECT_EQ(tail.view(), std::string(134, '.') + "@Xab");
}

TEST(Text, CopiesAreIndependent) {
  const Text original("template line");
  Text copy;
  AssignText(copy, original);
  OverlayText(copy, 1, 4, "XXXX");
  EXPECT_EQ(original.view(), "template line");
  EXPECT_EQ(copy.view(), "XXXXlate line");
}

// A text keeps its storage when assigned or overlaid, so the source may lie
// in the very text; the text space charged follows the new length.
TEST(Text, AssignedOrOverlaidFromItsOwnBytes) {
  const std::size_t before = TextSpaceInUse();
  Text text("0123456789");
  AssignText(text, MiddleView(text, 3, 4));
  EXPECT_EQ(text.view(), "2345");
  EXPECT_EQ(TextSpaceInUse(), before + 4);
  AssignText(text, "a longer text than the four bytes before");
  // Self-assignment must not release or clear the target before its bytes have been read.
  AssignText(text, text);
  EXPECT_EQ(text.view(), "a longer text than the four bytes before");

  Text line("abcdefgh");
  // Columns 1 to 5, "abcde", go to columns 3 to 7. A plain forward byte copy would reread bytes it
  // had just written and give "abababah".
  OverlayText(line, 3, 5, MiddleView(line, 1, 5));  // the source overlaps the place it goes
  EXPECT_EQ(line.view(), "ababcdeh");
  // This overlap runs the other way, source after target, so a copy that always ran backward would
  // fail here.
  OverlayText(line, 1, 5, MiddleView(line, 3, 5));
  EXPECT_EQ(line.view(), "abcdedeh");
}

TEST(Text, ArgumentErrorsEndTheRunWithIllegalFunctionCall) {
  Text target("abc");
  EXPECT_EQ(EndStatusOf([] { LeftPart("abc", -1); }), 5);
  EXPECT_EQ(EndStatusOf([] { MiddlePart("abc", 0, 1); }), 5);
  EXPECT_EQ(EndStatusOf([] { MiddlePart("abc", 1, -1); }), 5);
  EXPECT_EQ(EndStatusOf([&] { OverlayText(target, 0, 1, "x"); }), 5);
  EXPECT_EQ(EndStatusOf([&] { OverlayText(target, 1, -1, "x"); }), 5);
  EXPECT_EQ(EndStatusOf([&] { OverlayText(target, 4, 1, "x"); }), 5);
  EXPECT_EQ(EndStatusOf([] {
              Text empty;
              OverlayText(empty, 1, 1, "x");
            }),
            5);
  // 20000 + 12768 = 32768, one byte past the longest text. Joining reports this as 5, whereas
  // Append past the same limit ends with 14.
  EXPECT_EQ(EndStatusOf([] { JoinTexts(std::string(20000, 'a'), std::string(12768, 'b')); }), 5);
  EXPECT_EQ(target.view(), "abc");
}

TEST(TextSpace, ReleasedTextsAreReclaimed) {
  const std::size_t before = TextSpaceInUse();
  {
    Text held(std::string(1000, 'x'));
    EXPECT_EQ(TextSpaceInUse(), before + 1000);
    Text variable;
    // The loop passes 50,000,000 bytes through one variable, so it can finish only if each
    // assignment gives back the 500 bytes held before.
    for (int i = 0; i < 100000; ++i) AssignText(variable, std::string(500, 'y'));
    EXPECT_EQ(TextSpaceInUse(), before + 1500);
  }
  EXPECT_EQ(TextSpaceInUse(), before);
}

TEST(TextSpace, TextsHeldPastTheBudgetEndTheRun) {
  const std::size_t before = TextSpaceInUse();
  // Declared outside the lambdas so that the texts stay charged after the run's end is caught and
  // can be measured below.
  std::vector<Text> held;
  // A configuration-sized load (250 lines of 80 bytes) fits far below the budget.
  EXPECT_EQ(EndStatusOf([&] {
              for (int i = 0; i < 250; ++i) held.emplace_back(std::string(80, 'c'));
            }),
            -1);
  EXPECT_EQ(EndStatusOf([&] {
              for (;;) held.emplace_back(std::string(1000, 'c'));
            }),
            14);
  EXPECT_LE(TextSpaceInUse(), kTextSpaceBytes);
  // The refused text is not charged, and it was refused because fewer than 1000 bytes were left.
  EXPECT_GT(TextSpaceInUse(), kTextSpaceBytes - 1000);
  held.clear();
  EXPECT_EQ(TextSpaceInUse(), before);
}

// The result of an operation is taken over by the variable it is assigned
// to, so it fits in the text space it already holds; a variable's text is
// copied, which needs room of its own.
TEST(TextSpace, AnAssignedIntermediateTextIsTakenOverAndAVariableCopied) {
  const Text source("@X0C");
  Text target("old");
  std::vector<Text> filler;
  // Fills the space until exactly 4 bytes are free, in pieces of at most 30000 because one text
  // cannot hold the whole remainder.
  while (kTextSpaceBytes - TextSpaceInUse() > 4) {
    const std::size_t left = kTextSpaceBytes - TextSpaceInUse() - 4;
    filler.emplace_back(std::string(std::min<std::size_t>(left, 30000), 'f'));
  }
  // The result of LeftPart takes the last 4 bytes. Copying it into the target would need 4 more
  // and end the run with 14.
  EXPECT_EQ(EndStatusOf([&] { AssignText(target, LeftPart(source, 4)); }), -1);
  EXPECT_EQ(target.view(), "@X0C");
  // The old "old" was given back.
  EXPECT_EQ(kTextSpaceBytes - TextSpaceInUse(), 3u);
  Text copy;
  // The copy needs 4 bytes and only 3 are free, so it is refused and the target stays empty.
  EXPECT_EQ(EndStatusOf([&] { AssignText(copy, source); }), 14);
  EXPECT_EQ(copy.view(), "");
}

TEST(TextSpace, ATextNeverGrowsPast32767Bytes) {
  Text line(std::string(32767, 'x'));
  EXPECT_EQ(EndStatusOf([&] { line.Append('y'); }), 14);
  EXPECT_EQ(line.size(), 32767u);
}

}  // namespace
