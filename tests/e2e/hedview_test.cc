// hedview end to end: the real program on header files that kvl71 wrote or
// that were put together from the composed example lines, in plain text, in
// colour, on a real terminal, and on files that are not headers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child.h"
#include "support/collection.h"
#include "support/terminal_session.h"

namespace {

using namespace testsupport;

const std::string kHedview = HEDVIEW_BINARY;

// The sample header without its colour codes, as the terminal shows it.
const std::vector<std::string> kPlainSample = {
    "┌───────────┬────────────────────────────────────────────────────┬───────────┐",
    "│ ▄▀▄▀▄▀▄▀▄ │ Example Software Library            Daily update   │ ▄▀▄▀▄▀▄▀▄ │",
    "│ ▄▀▄▀▄▀▄▀▄ ├────────────────────────────────────────────────────┤ ▄▀▄▀▄▀▄▀▄ │",
    "│ ▄▀▄▀▄▀▄▀▄ │ Directory 1   Communications programs              │ ▄▀▄▀▄▀▄▀▄ │",
    "│ ▄▀▄▀▄▀▄▀▄ ├─────────────┬─────────────────┬────────────────────┤ ▄▀▄▀▄▀▄▀▄ │",
    "│ ▄▀▄▀▄▀▄▀▄ │ Files     2 │ K-Bytes     126 │ Updated 03-15-1994 │ ▄▀▄▀▄▀▄▀▄ │",
    "└───────────┴─────────────┴─────────────────┴────────────────────┴───────────┘",
};

std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

std::size_t CodePoints(const std::string& utf8) {
  std::size_t count = 0;
  for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
  return count;
}

// The header of the composed example, its bytes put together directly.
std::string ComposedSampleHeader() {
  const std::string utf8 =
      ReadFile(std::string(KVL71_SOURCE_DIR) + "/tests/e2e/fixtures/sample_header.utf8");
  std::string bytes;
  std::size_t start = 0;
  for (int k = 0; k < 7; ++k) {
    std::size_t end = utf8.find('\n', start);
    if (end == std::string::npos) end = utf8.size();
    bytes += (k > 0 ? "\r\n" : "") + Cp437FromUtf8(utf8.substr(start, end - start));
    start = end + 1;
  }
  return bytes;
}

RunResult Hedview(const std::vector<std::string>& args) {
  RunOptions options;
  options.args = args;
  return RunProgram(kHedview, options);
}

TEST(Hedview, HeaderThatKvl71WroteShowsTheSevenPlainLines) {
  TempDir dir;
  MakeDir(dir / "LISTS");
  WriteFile(dir / "KVL.CFG",
            SampleConfig({"Communications programs", "Games and entertainment"}, "LISTS\\"));
  WriteFile(dir / "LISTS/DIR1",
            CrLfLines(SampleListing()));
  WriteFile(dir / "LISTS/DIR2", "");
  RunOptions options;
  options.cwd = dir.path();
  options.faketime = "1994-03-15 12:00:00";
  ASSERT_EQ(RunKvl71(options).exit_status, 0);

  const RunResult result = Hedview({"--color=never", dir / "LISTS/DIR1.HED"});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, JoinedLines(kPlainSample));
  for (const std::string& line : kPlainSample) EXPECT_EQ(CodePoints(line), 78u);
}

TEST(Hedview, ComposedExampleShowsPlainWhenNotATerminal) {
  TempDir dir;
  WriteFile(dir / "DIR1.HED", ComposedSampleHeader());
  ASSERT_EQ(ReadFile(dir / "DIR1.HED").size(), 750u);
  for (const char* mode : {"--color=never", "--color=auto"}) {
    SCOPED_TRACE(mode);
    const RunResult result = Hedview({mode, dir / "DIR1.HED"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, JoinedLines(kPlainSample));
  }
  // Without an option, standard output being a file: plain as well.
  EXPECT_EQ(Hedview({dir / "DIR1.HED"}).out, JoinedLines(kPlainSample));
}

// The terminal colours of the sample's codes: @X09 light blue, @X0C light
// red, @X0E yellow, @X0F white and @X0A light green, all on black; @X07 light
// grey on black; then the reset at the line end.
constexpr const char* kFrame = "\x1b[94;40m";
constexpr const char* kOrnament = "\x1b[91;40m";
constexpr const char* kTitle = "\x1b[93;40m";
constexpr const char* kValue = "\x1b[97;40m";
constexpr const char* kLabel = "\x1b[92;40m";
constexpr const char* kEnd = "\x1b[37;40m\x1b[0m\n";

TEST(Hedview, ColoursFollowTheAttributeOfEveryCode) {
  TempDir dir;
  WriteFile(dir / "DIR1.HED", ComposedSampleHeader());
  const RunResult result = Hedview({"--color=always", dir / "DIR1.HED"});
  ASSERT_EQ(result.exit_status, 0);
  const std::string ornament = std::string(kOrnament) + "▄▀▄▀▄▀▄▀▄ ";
  const std::string left = std::string(kFrame) + "│ " + ornament + kFrame;
  const std::string right = std::string(kFrame) + "│ " + ornament + kFrame + "│" + kEnd;
  const std::string expected =
      std::string(kFrame) + kPlainSample[0] + kEnd +
      left + "│ " + kTitle + "Example Software Library            Daily update   " + right +
      left + kPlainSample[2].substr(kPlainSample[2].find("├"),
                                     kPlainSample[2].find("┤") + 3 - kPlainSample[2].find("├")) +
      " " + ornament + kFrame + "│" + kEnd +
      left + "│ " + kLabel + "Directory 1   " + kValue +
      "Communications programs              " + right +
      left + kPlainSample[4].substr(kPlainSample[4].find("├"),
                                     kPlainSample[4].find("┤") + 3 - kPlainSample[4].find("├")) +
      " " + ornament + kFrame + "│" + kEnd +
      left + "│ " + kLabel + "Files " + kValue + "    2 " + kFrame + "│ " + kLabel + "K-Bytes" +
      kValue + "     126 " + kFrame + "│ " + kLabel + "Updated " + kValue + "03-15-1994 " + right +
      kFrame + kPlainSample[6] + kEnd;
  EXPECT_EQ(result.out, expected);
}

TEST(Hedview, BackgroundsLowerCaseDigitsAndMalformedCodes) {
  std::string header = ComposedSampleHeader();
  // The description field of line 4 (columns 49-84) holds codes of its own.
  const std::size_t line4 = 86 + 2 + 110 + 2 + 102 + 2;
  const std::string field = "@X1Eab@XfFcd@XZZ@x12@X4";
  header.replace(line4 + 48, field.size(), field);
  TempDir dir;
  WriteFile(dir / "DIR1.HED", header);
  const RunResult result = Hedview({"--color=always", dir / "DIR1.HED"});
  ASSERT_EQ(result.exit_status, 0);
  EXPECT_NE(result.out.find("\x1b[93;44mab\x1b[97;107mcd@XZZ@x12@X4      "), std::string::npos)
      << result.out;
  const RunResult plain = Hedview({"--color=never", dir / "DIR1.HED"});
  EXPECT_NE(plain.out.find("│ Directory 1   abcd@XZZ@x12@X4      "), std::string::npos)
      << plain.out;
}

TEST(Hedview, FilesFollowOneAnother) {
  TempDir dir;
  WriteFile(dir / "A.HED", ComposedSampleHeader());
  const RunResult result = Hedview({"--color=never", dir / "A.HED", "--", dir / "A.HED"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, JoinedLines(kPlainSample) + JoinedLines(kPlainSample));
}

TEST(Hedview, FilesThatCannotBeShownAreNamedOnStandardError) {
  TempDir dir;
  const std::string good = ComposedSampleHeader();
  WriteFile(dir / "SHORT.HED", good.substr(0, 749));
  WriteFile(dir / "LONG.HED", good + "\r\n");
  std::string unix_ends = good;
  unix_ends.erase(86, 1);  // LF alone after line 1
  unix_ends += "x";
  WriteFile(dir / "LF.HED", unix_ends);
  MakeDir(dir / "FOLDER.HED");
  const struct {
    std::string name;
    std::string says;
  } cases[] = {
      {"MISSING.HED", "No such file or directory"},
      {"SHORT.HED", "not a header file"},
      {"LONG.HED", "not a header file"},
      {"LF.HED", "not a header file"},
      {"FOLDER.HED", "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / "GOOD.HED", good);
    const RunResult result = Hedview({"--color=never", dir / c.name, dir / "GOOD.HED"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err.rfind("hedview: " + dir / c.name + ": " + c.says, 0), 0u) << result.err;
    // The other file is still shown.
    EXPECT_EQ(result.out, JoinedLines(kPlainSample));
  }
}

TEST(Hedview, CommandLine) {
  const RunResult help = Hedview({"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_NE(help.out.find("usage: hedview"), std::string::npos);
  EXPECT_NE(help.out.find("--color=never"), std::string::npos);
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{}, {"--color=never"}, {"--colour", "X"}, {"-x", "X"}}) {
    const RunResult wrong = Hedview(args);
    EXPECT_EQ(wrong.exit_status, 2);
    EXPECT_EQ(wrong.out, "");
    EXPECT_NE(wrong.err.find("usage: hedview"), std::string::npos);
  }
}

TEST(Hedview, ColoursOnATerminalByDefault) {
  TempDir dir;
  WriteFile(dir / "DIR1.HED", ComposedSampleHeader());
  const PaneCapture coloured = RunInTerminal(kHedview + " " + dir / "DIR1.HED");
  EXPECT_NE(coloured.text.find(kPlainSample[5]), std::string::npos) << coloured.text;
  EXPECT_NE(coloured.escaped.find('\x1b'), std::string::npos);
  const PaneCapture plain = RunInTerminal(kHedview + " --color=never " + dir / "DIR1.HED");
  EXPECT_NE(plain.text.find(kPlainSample[5]), std::string::npos) << plain.text;
  EXPECT_EQ(plain.escaped.find('\x1b'), std::string::npos) << plain.escaped;
}

}  // namespace
