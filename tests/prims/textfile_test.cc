// Text files: the lines a reader sees, the bytes a writer leaves, channel
// errors, the text space a channel holds, and real refusals of the host (a
// file-size limit for a full disk, an unprivileged user for denied access).
#include "prims/textfile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "prims/lifecycle.h"
#include "prims/run.h"
#include "prims/text_space.h"
#include "support/forked.h"
#include "support/in_process.h"
#include "support/line_model.h"
#include "support/report.h"
#include "support/work_folder.h"

namespace {

using testsupport::BecomeNobody;
using testsupport::EndStatusInChild;
using testsupport::EndStatusOf;
using testsupport::FileExists;
using testsupport::LimitFileSize;
using testsupport::ReadFile;
using testsupport::WriteFile;

constexpr int kNoEnd = -1;  // the body returned without ending the run

class TextFileTest : public testsupport::WorkFolderTest {
 protected:
  // Every line of a file as a reader sees it that tests the end first, as a
  // scan reads them; the text space holds nothing for the lines.
  std::vector<std::string> LinesOf(const std::string& name) {
    std::vector<std::string> lines;
    OpenForInput(1, name);
    const std::size_t open = TextSpaceInUse();
    while (!AtEndOfFile(1)) {
      const TextLine line = ReadLine(1);
      EXPECT_EQ(TextSpaceInUse(), open) << "line " << lines.size() + 1;
      EXPECT_EQ(line.kept_line_feeds,
                static_cast<std::size_t>(std::ranges::count(line.bytes, '\n')))
          << "line " << lines.size() + 1;
      lines.emplace_back(line.bytes);
    }
    CloseChannel(1);
    return lines;
  }

  std::vector<std::string> LinesOfContent(const std::string& content) {
    WriteFile(PathOf("IN.TXT"), content);
    return LinesOf("IN.TXT");
  }

  ino_t InodeOf(const std::string& relative) {
    struct stat st {};
    ::stat(PathOf(relative).c_str(), &st);
    return st.st_ino;
  }
};

using Lines = std::vector<std::string>;

// A file's content and the lines a reader gets from it.
struct LinesCase {
  std::string content;
  Lines lines;
};

// Steps on channels and the status the run ends with (kNoEnd for none).
struct EndCase {
  const char* what;
  std::function<void()> body;
  int status;
};

TEST_F(TextFileTest, LinesDeliveredForEachFileContent) {
  const std::vector<LinesCase> cases = {
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\r\nB", {"A", "B"}},
      {"A\r\n\x1a", {"A"}},
      {"A\r\n\x1a"
       "B\r\n",
       {"A"}},
      {"", {}},
      {"\x1a", {}},
      {"\r\n", {""}},
      {"A\r\n\r\n", {"A", ""}},
      {"A\r\r\nB", {"A", "", "B"}},
      {"A\rB", {"A", "B"}},
      {"A\r", {"A"}},
      {"A\nB\n", {"A\nB\n"}},
      {"\nA\r\n", {"\nA"}},
      {"A\n\rB\r\n", {"A\n\rB"}},
      {"AB\x1aXY\r\n", {"AB"}},
      {std::string("A\0B\r\n", 5), {"AB"}},
      // More LFs and the CR after them stay; a later CR ends the line.
      {"A\n\n\r\rB", {"A\n\n\r", "B"}},
      // A dropped 0x00 still separates the LF from the CR after it.
      {std::string("A\n\0\rB", 5), {"A\n", "B"}},
      // Bytes from 0x80 up and other control bytes are kept unchanged.
      {"\xc9\xcd\xbb\t\x1b\r\n", {"\xc9\xcd\xbb\t\x1b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LinesOfContent(c.content), c.lines)
        << "content of " << c.content.size() << " bytes: " << testing::PrintToString(c.content);
  }
}

TEST_F(TextFileTest, ReadingPastTheEndFails) {
  WriteFile(PathOf("ONE"), "A\r\n\x1a");
  EXPECT_EQ(EndStatusOf([] {
              OpenForInput(1, "ONE");
              ReadLine(1);
              ASSERT_TRUE(AtEndOfFile(1));
              ReadLine(1);
            }),
            62);
  WriteFile(PathOf("EMPTY"), "");
  EXPECT_EQ(EndStatusOf([] {
              OpenForInput(1, "EMPTY");
              ReadLine(1);
            }),
            62);
}

TEST_F(TextFileTest, LongLinesAndBlockBoundaries) {
  const std::string a300(300, 'a');
  const std::string a511(511, 'a');
  const std::string a512(512, 'a');
  std::string long_line;
  for (int i = 0; i < 5000; ++i) long_line += static_cast<char>(0x20 + i % 90);
  const std::vector<LinesCase> cases = {
      {a300 + "\r\nB", {a300, "B"}},
      {long_line + "\r\n" + long_line, {long_line, long_line}},
      // CR as the last byte of a block, its LF the first of the next.
      {a511 + "\r\nB\r\n", {a511, "B"}},
      {a511 + "\rB", {a511, "B"}},
      {a511 + "\r", {a511}},
      // An LF at the end of a block keeps the CR that opens the next one.
      {a511 + "\n\rB\r\n", {a511 + "\n\rB"}},
      {a512 + "\x1a"
              "B",
       {a512}},
      {a512 + "\r\n\x1a", {a512}},
      {a512 + std::string(1, '\0') + "B", {a512 + "B"}},
      // A short last block: what the buffer held before past it is no data.
      {std::string(10, 'a') + "\r\n" + std::string(500, 'a') + "xyz",
       {std::string(10, 'a'), std::string(500, 'a') + "xyz"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LinesOfContent(c.content), c.lines) << "content of " << c.content.size() << " bytes";
  }
}

TEST_F(TextFileTest, ManyLinesOfEveryLengthAcrossBlocks) {
  std::string content;
  Lines expected;
  unsigned seed = 7;
  for (int i = 0; i < 3000; ++i) {
    seed = seed * 1103515245u + 12345u;
    std::string line;
    const unsigned length = (seed >> 8) % 200;
    for (unsigned k = 0; k < length; ++k) {
      seed = seed * 1103515245u + 12345u;
      char c = static_cast<char>(0x20 + (seed >> 16) % 0xE0);
      if (c == 0x7f) c = '\t';
      line += c;
    }
    content += line + "\r\n";
    expected.push_back(line);
  }
  EXPECT_EQ(LinesOfContent(content), expected);
}

TEST_F(TextFileTest, LinesReadAreThoseOfThePlainModel) {
  // Lines seen in the buffer and lines assembled across block ends, around
  // every byte a line treats specially and other control bytes up to 0x1A.
  const std::string specials("\r\n\0\x1a\t\x01\x19\x1b", 8);
  const std::string a510(510, 'a');
  std::vector<std::string> contents = {
      a510 + "x\r\nB\r\n",                           // CR the last byte of a block
      a510 + "\r\nB\r\n",                            // LF the last byte of a block
      "AB\r\n" + a510 + std::string("C\0D\r\n", 5),  // 0x00 in a line across blocks
      std::string("A\0B\r\nC\r\n", 8),               // 0x00 in a line inside a block
      "A\tB\x01\r\nC\x19\r\n",                       // other control bytes stay
      "A\n\rB\r\nC\r\n",
      "A\r\n\x1a"
      "B\r\n",
      a510 + "\r\n\x1a",
  };
  // A line that starts just before a block end and goes on in the next
  // block in every way a line can go on or end there.
  const std::string goes_on[] = {"abc\r\nZ\r\n",
                                 "abc\r\n",
                                 "abc",
                                 "abc\r",
                                 std::string("a\0c\r\n", 5),
                                 "a\nb\r\n",
                                 "ab\x1a"
                                 "cd\r\n",
                                 "a\tb\r\n",
                                 std::string(600, 'q') + "\r\n",
                                 std::string(1100, 'q') + "\r\nE",
                                 std::string(508, 'q') + "\r\nE",
                                 std::string(509, 'q') + "\r\nE"};
  for (const std::size_t start : {400u, 500u, 509u, 510u, 511u}) {
    for (const std::string& rest : goes_on) {
      contents.push_back(std::string(start - 2, 'p') + "\r\n" + "L\t" + rest);
      contents.push_back(std::string(start - 2, 'p') + "\r\n" + rest);
    }
  }
  unsigned seed = 11;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  for (int i = 0; i < 200; ++i) {
    std::string content;
    const unsigned line_ends = i % 4 == 3 ? 1 : 5;  // lines of about 64 or 13 bytes
    for (unsigned n = next() % 3000; n > 0; --n) {
      const unsigned roll = next() % 64;
      if (roll < line_ends) {
        content += "\r\n";
      } else if (roll < line_ends + 3) {
        content += specials[next() % (i % 2 == 0 ? specials.size() : 2)];
      } else {
        content += static_cast<char>('a' + roll % 26);
      }
    }
    contents.push_back(content);
  }
  for (const std::string& content : contents) {
    WriteFile(PathOf("IN.TXT"), content);
    const Lines model = testsupport::ModelLines(content);
    ASSERT_EQ(LinesOf("IN.TXT"), model)
        << "content of " << content.size() << " bytes: " << testing::PrintToString(content);
  }
}

// A line read is checked against the room the text space has, as a text
// holding it would be: 14 when it does not fit, whether it lies in the
// buffer or is assembled, and not when it just fits.
TEST_F(TextFileTest, LineReadMustFitInTheTextSpace) {
  const std::string a600(600, 'a');
  for (const std::string& first : {std::string("ABCDE"), a600}) {
    WriteFile(PathOf("IN"), first + "\r\n");
    for (const std::size_t spare : {0u, 1u}) {
      EXPECT_EQ(EndStatusOf([&] {
                  OpenForInput(1, "IN");
                  Text hog(std::string(kMaxTextLength, 'x'));
                  Text rest(std::string(
                      kTextSpaceBytes - TextSpaceInUse() - first.size() + 1 - spare, 'x'));
                  Lines seen;
                  while (!AtEndOfFile(1)) seen.emplace_back(ReadLine(1).bytes);
                  EXPECT_EQ(seen, Lines{first});
                  CloseChannel(1);
                }),
                spare == 0 ? 14 : kNoEnd)
          << first.size() << " bytes, " << spare << " to spare";
    }
  }
  EXPECT_EQ(EndStatusOf([] {
              OpenForOutput(2, "OUT");
              AtEndOfFile(2);
            }),
            54);
  EXPECT_EQ(EndStatusOf([] {
              OpenForOutput(2, "OUT");
              ReadLine(2);
            }),
            62);
  EXPECT_EQ(EndStatusOf([] { AtEndOfFile(3); }), 52);
  EXPECT_EQ(EndStatusOf([] { ReadLine(3); }), 52);
}

// Each line is checked against the room as it is read: the lines before one
// that does not fit are read, and reaching it ends the run with 14, also
// when it lies whole in the block with them.
TEST_F(TextFileTest, LinesBeforeOneThatDoesNotFitAreRead) {
  WriteFile(PathOf("IN"), "AB\r\nCDE\r\nFGHIJ\r\n");
  Lines seen;
  EXPECT_EQ(EndStatusOf([&] {
              OpenForInput(1, "IN");
              Text hog(std::string(kMaxTextLength, 'x'));
              Text rest(std::string(kTextSpaceBytes - TextSpaceInUse() - 3, 'x'));
              while (!AtEndOfFile(1)) seen.emplace_back(ReadLine(1).bytes);
            }),
            14);
  EXPECT_EQ(seen, (Lines{"AB", "CDE"}));
}

// The LF bytes a line holds come back with it, wherever the line lies.
TEST_F(TextFileTest, LineTellsTheLineFeedsItKept) {
  const std::string a510(510, 'a');
  struct Case {
    std::string content;
    std::vector<std::size_t> kept;
  };
  const std::vector<Case> cases = {
      {"A\r\nB\r\n", {0, 0}},
      {"A\nB\n", {2}},
      {"A\n\n\r\rB\r\nC\nD", {2, 0, 1}},
      {a510 + "\r\nB\nC\r\nD", {0, 1, 0}},
      {a510 + "x\nB\r\nC\r\n", {1, 0}},
      {a510 + "\nx\r\n\n", {1, 1}},
  };
  for (const Case& c : cases) {
    WriteFile(PathOf("IN"), c.content);
    std::vector<std::size_t> kept;
    OpenForInput(1, "IN");
    while (!AtEndOfFile(1)) kept.push_back(ReadLine(1).kept_line_feeds);
    CloseChannel(1);
    EXPECT_EQ(kept, c.kept) << testing::PrintToString(c.content);
  }
}

TEST_F(TextFileTest, ReadLineIntoReplacesWhatTheLineHeld) {
  WriteFile(PathOf("TWO"), "first line\r\nB\r\n");
  OpenForInput(1, "TWO");
  Text line;
  ReadLineInto(1, line);
  EXPECT_EQ(line.view(), "first line");
  ReadLineInto(1, line);
  EXPECT_EQ(line.view(), "B");
  CloseChannel(1);
}

TEST_F(TextFileTest, LineBeyondTheLongestTextEndsTheRun) {
  WriteFile(PathOf("MAX"), std::string(kMaxTextLength, 'x') + "\r\n");
  EXPECT_EQ(LinesOf("MAX"), Lines{std::string(kMaxTextLength, 'x')});
  WriteFile(PathOf("OVER"), std::string(kMaxTextLength + 1, 'x'));
  EXPECT_EQ(EndStatusOf([] {
              OpenForInput(1, "OVER");
              ReadLine(1);
            }),
            14);
  EXPECT_EQ(EndStatusOf([] {
              OpenForInput(1, "OVER");
              Text line;
              ReadLineInto(1, line);
            }),
            14);
}

TEST_F(TextFileTest, WrittenBytesAreExactlyTheTextsAndLineEnds) {
  const std::string line138(138, '\xcd');
  OpenForOutput(2, "HEADER");
  WriteText(2, line138);
  WriteLineEnd(2);
  CloseChannel(2);
  EXPECT_EQ(ReadFile(PathOf("HEADER")), line138 + "\r\n");

  std::vector<std::string> texts;
  std::size_t sum = 0;
  for (int i = 0; i < 7; ++i) {
    texts.push_back(std::string(86 + 8 * i, static_cast<char>('A' + i)));
    sum += texts.back().size();
  }
  OpenForOutput(2, "SEVEN");
  for (int i = 0; i < 6; ++i) {
    WriteText(2, texts[i]);
    WriteLineEnd(2);
  }
  WriteText(2, texts[6]);
  CloseChannel(2);
  const std::string seven = ReadFile(PathOf("SEVEN"));
  EXPECT_EQ(seven.size(), sum + 12);
  EXPECT_EQ(seven.back(), 'G');
}

TEST_F(TextFileTest, TextsOfAnySizeGoOutUnchangedAcrossBlocks) {
  std::string expected;
  OpenForOutput(2, "MIXED");
  WriteText(2, "");
  for (int i = 0; i < 400; ++i) {
    std::string text;
    for (int k = 0; k < (i * 37) % 700; ++k) text += static_cast<char>((i + k) % 256);
    WriteText(2, text);
    expected += text;
    if (i % 3 == 0) {
      WriteLineEnd(2);
      expected += "\r\n";
    }
  }
  CloseChannel(2);
  EXPECT_EQ(ReadFile(PathOf("MIXED")), expected);
}

TEST_F(TextFileTest, ExistingFileIsEmptiedAtTheFirstWriteAndKeepsItsInodeAndMode) {
  const std::string old_content(3000, 'o');
  WriteFile(PathOf("OLD"), old_content);
  ::chmod(PathOf("OLD").c_str(), 0640);
  const ino_t inode = InodeOf("OLD");

  OpenForOutput(2, "OLD");
  WriteText(2, std::string(100, 'n'));
  EXPECT_EQ(ReadFile(PathOf("OLD")), old_content) << "emptied before the first write";
  CloseChannel(2);
  EXPECT_EQ(ReadFile(PathOf("OLD")), std::string(100, 'n'));

  OpenForOutput(2, "OLD");
  WriteText(2, std::string(513, 'm'));  // the 513th byte sends the first block
  EXPECT_EQ(ReadFile(PathOf("OLD")), std::string(512, 'm'));
  CloseChannel(2);
  EXPECT_EQ(ReadFile(PathOf("OLD")), std::string(513, 'm'));

  OpenForOutput(2, "OLD");
  CloseChannel(2);
  EXPECT_EQ(ReadFile(PathOf("OLD")), "");

  struct stat st {};
  ::stat(PathOf("OLD").c_str(), &st);
  EXPECT_EQ(st.st_ino, inode);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(TextFileTest, FatalEndWritesWaitingBytesOfEveryChannel) {
  EXPECT_EQ(EndStatusOf([] {
              OpenForOutput(2, "KEPT");
              WriteText(2, "written before the failure");
              OpenForInput(3, "MISSING");
            }),
            53);
  EXPECT_EQ(ReadFile(PathOf("KEPT")), "written before the failure");
}

TEST_F(TextFileTest, ChannelErrors) {
  WriteFile(PathOf("IN"), "A\r\n");
  const std::vector<EndCase> cases = {
      {"empty name", [] { OpenForInput(1, ""); }, 52},
      {"input on 0", [] { OpenForInput(0, "IN"); }, 52},
      {"input on 256", [] { OpenForInput(256, "IN"); }, 52},
      {"output on 0", [] { OpenForOutput(0, "OUT"); }, 52},
      {"output on 256", [] { OpenForOutput(256, "OUT"); }, 52},
      {"write on 0", [] { WriteText(0, "x"); }, 52},
      {"write on 256", [] { WriteText(256, "x"); }, 52},
      {"write not open", [] { WriteText(9, "x"); }, 52},
      {"line end not open", [] { WriteLineEnd(9); }, 52},
      {"end test not open", [] { AtEndOfFile(9); }, 52},
      {"end test on 0", [] { AtEndOfFile(0); }, 52},
      {"read not open", [] { ReadLine(9); }, 52},
      {"end test on output",
       [] {
         OpenForOutput(2, "OUT");
         AtEndOfFile(2);
       },
       54},
      {"write to input",
       [] {
         OpenForInput(1, "IN");
         WriteText(1, "x");
       },
       54},
      {"line end to input",
       [] {
         OpenForInput(1, "IN");
         WriteLineEnd(1);
       },
       54},
      {"read from output",
       [] {
         OpenForOutput(2, "OUT");
         ReadLine(2);
       },
       62},
      {"input on an open channel",
       [] {
         OpenForInput(1, "IN");
         OpenForInput(1, "IN");
       },
       55},
      {"output on an open channel",
       [] {
         OpenForInput(1, "IN");
         OpenForOutput(1, "OUT");
       },
       55},
      {"output of a file open for input",
       [] {
         OpenForInput(1, "IN");
         OpenForOutput(2, "in");
       },
       55},
      {"output of a file open for output",
       [] {
         OpenForOutput(2, "OUT");
         OpenForOutput(3, ".\\out");
       },
       55},
      {"input of a file open for output, twice",
       [] {
         OpenForOutput(2, "OUT");
         WriteText(2, "x");
         OpenForInput(1, "OUT");
         OpenForInput(3, "OUT");
         CloseAllChannels();
       },
       kNoEnd},
      {"closing what is not open",
       [] {
         CloseChannel(1);
         CloseChannel(0);
         CloseChannel(256);
         CloseAllChannels();
       },
       kNoEnd},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EndStatusOf(c.body), c.status) << c.what;
    CloseAllChannels();
  }
}

// A channel number serves one file after another, for either direction:
// each open starts afresh, and a closed channel holds no file open.
TEST_F(TextFileTest, AReopenedChannelStartsAfresh) {
  WriteFile(PathOf("FIRST"), std::string(700, 'f') + "\r\nrest\r\n");
  WriteFile(PathOf("SECOND"), "second\r\n");
  OpenForInput(1, "FIRST");
  EXPECT_EQ(ReadLine(1).view(), std::string(700, 'f'));  // carried over a block's end
  CloseChannel(1);
  OpenForOutput(1, "FIRST");  // its file is no longer held open
  WriteText(1, "new");
  CloseChannel(1);
  EXPECT_EQ(ReadFile(PathOf("FIRST")), "new");
  OpenForInput(1, "SECOND");
  EXPECT_FALSE(AtEndOfFile(1));
  EXPECT_EQ(ReadLine(1).view(), "second");
  EXPECT_TRUE(AtEndOfFile(1));
  CloseChannel(1);
  OpenForInput(1, "FIRST");
  EXPECT_EQ(ReadLine(1).view(), "new");
  CloseChannel(1);
}

TEST_F(TextFileTest, TwoInputChannelsOnOneFileReadIndependently) {
  WriteFile(PathOf("IN"), "A\r\nB\r\n");
  OpenForInput(1, "IN");
  OpenForInput(2, "in");
  EXPECT_EQ(ReadLine(1).view(), "A");
  EXPECT_EQ(ReadLine(1).view(), "B");
  EXPECT_EQ(ReadLine(2).view(), "A");
  EXPECT_TRUE(AtEndOfFile(1));
  EXPECT_FALSE(AtEndOfFile(2));
  CloseAllChannels();
}

TEST_F(TextFileTest, OpenChannelHoldsItsBufferInTheTextSpace) {
  WriteFile(PathOf("IN"), "A\r\n");
  const std::size_t before = TextSpaceInUse();
  OpenForInput(1, "IN");
  EXPECT_EQ(TextSpaceInUse(), before + 512);
  OpenForOutput(2, "OUT");
  EXPECT_EQ(TextSpaceInUse(), before + 1024);
  CloseChannel(1);
  EXPECT_EQ(TextSpaceInUse(), before + 512);
  CloseChannel(2);
  EXPECT_EQ(TextSpaceInUse(), before);
  EXPECT_EQ(EndStatusOf([] { OpenForInput(1, "MISSING"); }), 53);
  EXPECT_EQ(TextSpaceInUse(), before) << "a failed open gives its buffer back";
}

TEST_F(TextFileTest, ChannelThatDoesNotFitInTheTextSpaceIsOutOfMemory) {
  WriteFile(PathOf("IN"), "A\r\n");
  const std::size_t room = kTextSpaceBytes - TextSpaceInUse();
  {
    Text big(std::string(kMaxTextLength, 'x'));
    Text rest(std::string(room - kMaxTextLength - 512, 'x'));
    OpenForInput(1, "IN");  // exactly 512 bytes are left for it
    EXPECT_EQ(EndStatusOf([] { OpenForInput(2, "IN"); }), 7);
  }
  // 59,000 bytes hold the buffers of 115 channels, not of 116.
  EXPECT_EQ(EndStatusOf([] {
              for (ChannelNumber n = 1; n <= 115; ++n) OpenForInput(n, "IN");
              OpenForInput(116, "IN");
            }),
            7);
}

TEST_F(TextFileTest, RefusedOpens) {
  WriteFile(PathOf("FILE"), "A\r\n");
  testsupport::MakeDir(PathOf("FOLDER"));
  const std::vector<EndCase> cases = {
      {"missing file", [] { OpenForInput(1, "MISSING.TXT"); }, 53},
      {"missing folder, input", [] { OpenForInput(1, "NOFOLDER\\FILE"); }, 76},
      {"missing folder, output", [] { OpenForOutput(2, "NOFOLDER\\FILE"); }, 76},
      {"missing folder deeper", [] { OpenForOutput(2, "FOLDER\\NO\\FILE"); }, 76},
      {"file as folder, input", [] { OpenForInput(1, "FILE\\X"); }, 76},
      {"file as folder, output", [] { OpenForOutput(2, "FILE\\X"); }, 76},
      {"folder as file, input", [] { OpenForInput(1, "FOLDER"); }, 75},
      {"folder as file, output", [] { OpenForOutput(2, "FOLDER"); }, 75},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EndStatusOf(c.body), c.status) << c.what;
  }
  EXPECT_FALSE(FileExists(PathOf("NOFOLDER")));
}

// A file that opens but refuses to be read: the kernel's memory file of a
// process answers a read at offset 0 with EIO.
TEST_F(TextFileTest, RefusedReadIsDeviceIOError) {
  EXPECT_EQ(EndStatusOf([] {
              OpenForInput(1, "\\proc\\self\\mem");
              AtEndOfFile(1);
            }),
            57);
}

TEST_F(TextFileTest, DeniedAccessAsAnUnprivilegedUser) {
  if (!testsupport::CanBecomeNobody()) GTEST_SKIP() << testsupport::kNeedsRoot;
  WriteFile(PathOf("RDONLY"), "A\r\n");
  ::chmod(PathOf("RDONLY").c_str(), 0444);
  WriteFile(PathOf("SECRET"), "A\r\n");
  ::chmod(PathOf("SECRET").c_str(), 0000);
  testsupport::MakeDir(PathOf("LOCKED"));
  ::chmod(PathOf("LOCKED").c_str(), 0555);
  WriteFile(PathOf("OPEN"), "A\r\n");
  // A folder that may be searched and written but not listed.
  testsupport::MakeDir(PathOf("HIDDEN"));
  WriteFile(PathOf("HIDDEN/dir1"), "A\r\n");
  WriteFile(PathOf("HIDDEN/dir1.hed"), "old");
  ::chmod(PathOf("HIDDEN").c_str(), 0333);
  const std::vector<EndCase> cases = {
      {"read-only file for output", [] { OpenForOutput(2, "RDONLY"); }, 75},
      {"create in a read-only folder", [] { OpenForOutput(2, "LOCKED\\NEW"); }, 75},
      {"unreadable file for input", [] { OpenForInput(1, "SECRET"); }, 75},
      {"name in another case in a folder that cannot be listed, input",
       [] { OpenForInput(1, "HIDDEN\\DIR1"); }, 75},
      {"name in another case in a folder that cannot be listed, output",
       [] { OpenForOutput(2, "HIDDEN\\DIR1.HED"); }, 75},
      {"readable file for input",
       [] {
         OpenForInput(1, "OPEN");
         CloseChannel(1);
       },
       kNoEnd},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EndStatusInChild(BecomeNobody, c.body), c.status) << c.what;
  }
  EXPECT_FALSE(FileExists(PathOf("LOCKED/NEW")));
  ::chmod(PathOf("HIDDEN").c_str(), 0755);
  EXPECT_FALSE(FileExists(PathOf("HIDDEN/DIR1.HED"))) << "a second header beside dir1.hed";
  EXPECT_EQ(ReadFile(PathOf("HIDDEN/dir1.hed")), "old");
}

TEST_F(TextFileTest, NoFreeHandle) {
  WriteFile(PathOf("FILE"), "A\r\n");
  EXPECT_EQ(EndStatusInChild(testsupport::UseUpHandles, [] { OpenForInput(1, "FILE"); }), 53);
  EXPECT_EQ(EndStatusInChild(testsupport::UseUpHandles, [] { OpenForOutput(2, "FILE"); }), 67);
  EXPECT_EQ(EndStatusInChild(testsupport::UseUpHandles, [] { OpenForOutput(2, "NEW"); }), 67);
}

TEST_F(TextFileTest, RunningProgramIsASharingViolationForOutput) {
  std::filesystem::copy_file("/bin/sleep", PathOf("SLEEPER"));
  ::chmod(PathOf("SLEEPER").c_str(), 0755);
  const std::string program = PathOf("SLEEPER");
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("30"), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
  // posix_spawn returns once the program runs, so it is busy from here on.
  const int status = EndStatusOf([] { OpenForOutput(2, "SLEEPER"); });
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  EXPECT_EQ(status, 70);
}

// A full disk: the file-size limit lets the file take `limit` bytes at most.
struct DiskFullCase {
  long limit;
  std::size_t total;  // bytes written, in texts of 100 and line ends
  int status;         // 61, or kNoEnd when everything fit
  bool at_close;      // the failure came from the close, not from a write
};

TEST_F(TextFileTest, DiskFullKeepsWhatTheFileTook) {
  const std::vector<DiskFullCase> cases = {
      {0, 1000, 61, false},    // the first block is refused whole
      {100, 1000, 61, false},  // the first block goes in part
      {512, 512, kNoEnd, false},
      {512, 1000, 61, true},  // the second block is refused at the close
      {700, 1000, 61, true},  // the last block goes in part at the close
      {1024, 1030, 61, true},
      {1023, 1030, 61, false},  // the second block is short
      {5000, 1000, kNoEnd, false},
  };
  std::string content;
  for (int i = 0; content.size() < 2000; ++i) {
    content += std::string(98, static_cast<char>('a' + i % 26)) + "\r\n";
  }
  for (const DiskFullCase& c : cases) {
    // Old content longer than anything written: none of it may survive.
    WriteFile(PathOf("OUT"), std::string(3000, 'o'));
    std::filesystem::remove(PathOf("WROTE"));
    const std::string text = content.substr(0, c.total);
    const int status = EndStatusInChild([&] { return LimitFileSize(c.limit); },
                                        [&] {
                                          OpenForOutput(2, "OUT");
                                          for (std::size_t at = 0; at < text.size(); at += 100) {
                                            WriteText(2, std::string_view(text).substr(at, 100));
                                          }
                                          WriteFile(PathOf("WROTE"), "");
                                          CloseChannel(2);
                                        });
    const std::string what =
        "limit " + std::to_string(c.limit) + ", " + std::to_string(c.total) + " bytes";
    EXPECT_EQ(status, c.status) << what;
    EXPECT_EQ(FileExists(PathOf("WROTE")), c.at_close || c.status == kNoEnd) << what;
    EXPECT_EQ(ReadFile(PathOf("OUT")), text.substr(0, std::min<std::size_t>(text.size(), c.limit)))
        << what;
  }
}

TEST_F(TextFileTest, DiskFullWhileTheRunEnds) {
  // The fatal end closes channel 2 (its disk is full), then channel 4.
  const int fatal = EndStatusInChild([] { return LimitFileSize(100); },
                                     [] {
                                       OpenForOutput(2, "FULL");
                                       WriteText(2, std::string(300, 'f'));
                                       OpenForOutput(4, "FITS");
                                       WriteText(4, std::string(50, 'k'));
                                       ReadLine(3);
                                     });
  EXPECT_EQ(fatal, 52);
  EXPECT_EQ(ReadFile(PathOf("FULL")), std::string(100, 'f'));
  EXPECT_EQ(ReadFile(PathOf("FITS")), std::string(50, 'k'));

  // The normal end finds the disk full at its close: that is the run's error.
  const int normal = EndStatusInChild([] { return LimitFileSize(100); },
                                      [] {
                                        OpenForOutput(2, "LAST");
                                        WriteText(2, std::string(300, 'l'));
                                        OpenForOutput(4, "FITS2");
                                        WriteText(4, std::string(50, 'k'));
                                        EndRun();
                                      });
  EXPECT_EQ(normal, 61);
  EXPECT_EQ(ReadFile(PathOf("LAST")), std::string(100, 'l'));
  EXPECT_EQ(ReadFile(PathOf("FITS2")), std::string(50, 'k'));
}

// A run that really ends, and whose fatal close meets a second failure (the
// disk of channel 2 is full): the close goes on with channel 4, the report is
// written once, for the first failure, and the process exits with it.
TEST_F(TextFileTest, SecondFailureDuringTheFatalCloseEndsTheRunOnce) {
  const testsupport::RealEnd end =
      testsupport::RealEndInChild([] { return LimitFileSize(100); },
                                  [] {
                                    OpenForOutput(2, "FULL");
                                    WriteText(2, std::string(300, 'f'));
                                    OpenForOutput(4, "FITS");
                                    WriteText(4, std::string(50, 'k'));
                                    OpenForInput(3, "MISSING");
                                  },
                                  PathOf("REPORT"));
  EXPECT_EQ(end.status, 53);
  EXPECT_TRUE(testsupport::IsReport(end.output, "File not found"));
  EXPECT_EQ(ReadFile(PathOf("FULL")), std::string(100, 'f'));
  EXPECT_EQ(ReadFile(PathOf("FITS")), std::string(50, 'k'));
}

}  // namespace
