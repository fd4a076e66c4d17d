// hedview end to end: the real program on header files that kvl71 wrote or
// that were put together from the composed example lines, in plain text, in
// colour (terminfo's or SGR), in the character sets of several locales, as
// ANSI art, as a web page in a real browser, on a real terminal, and on files
// that are not headers.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <map>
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

// The seven lines of the composed example with their colour codes, in UTF-8.
std::vector<std::string> SampleLinesWithCodes() {
  const std::string utf8 =
      ReadFile(std::string(KVL71_SOURCE_DIR) + "/tests/e2e/fixtures/sample_header.utf8");
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (lines.size() < 7) {
    std::size_t end = utf8.find('\n', start);
    if (end == std::string::npos) end = utf8.size();
    lines.push_back(utf8.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The header of the composed example, its bytes put together directly.
std::string ComposedSampleHeader() {
  std::string bytes;
  for (const std::string& line : SampleLinesWithCodes()) {
    bytes += (bytes.empty() ? "" : "\r\n") + Cp437FromUtf8(line);
  }
  return bytes;
}

// Where the description field of line 4 (columns 49-84) begins in the
// composed header: after lines of 86, 110 and 102 bytes, each with its CR LF.
constexpr std::size_t kDescriptionField = 86 + 2 + 110 + 2 + 102 + 2 + 48;

using CodeTable = std::map<std::string, std::string>;

// `text` with every colour code of `table` replaced by its value; a code that
// the table lacks stays, so that the comparison shows it.
std::string WithCodes(std::string text, const CodeTable& table) {
  for (std::size_t at = text.find("@X"); at != std::string::npos; at = text.find("@X", at)) {
    const auto entry = table.find(text.substr(at, 4));
    if (entry == table.end()) {
      at += 2;
      continue;
    }
    text.replace(at, 4, entry->second);
    at += entry->second.size();
  }
  return text;
}

// The terminal form of the composed example: the codes from `table`, `reset`
// and "\n" after every line.
std::string TerminalSample(const CodeTable& table, const std::string& reset) {
  std::string out;
  for (const std::string& line : SampleLinesWithCodes())
    out += WithCodes(line, table) + reset + "\n";
  return out;
}

// hedview in a UTF-8 locale, with no terminal type and NO_COLOR unset;
// `env` adds to that or changes it ("NAME" alone unsets NAME).
RunResult Hedview(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  RunOptions options;
  options.args = args;
  options.env = {"LC_ALL=C.UTF-8", "TERM", "NO_COLOR", "TERMINFO"};
  options.env.insert(options.env.end(), env.begin(), env.end());
  return RunProgram(kHedview, options);
}

constexpr const char* kTryHelp = "Try 'hedview --help' for more information.\n";

// What standard error says about a wrong command line, `complaint` first.
std::string WrongLine(const std::string& complaint) {
  return "hedview: " + complaint + "\n" + kTryHelp;
}

TEST(Hedview, HeaderThatKvl71WroteShowsTheSevenPlainLines) {
  TempDir dir;
  MakeDir(dir / "LISTS");
  WriteFile(dir / "KVL.CFG",
            SampleConfig({"Communications programs", "Games and entertainment"}, "LISTS\\"));
  WriteFile(dir / "LISTS/DIR1", CrLfLines(SampleListing()));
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
      std::string(kFrame) + kPlainSample[0] + kEnd + left + "│ " + kTitle +
      "Example Software Library            Daily update   " + right + left +
      kPlainSample[2].substr(kPlainSample[2].find("├"),
                             kPlainSample[2].find("┤") + 3 - kPlainSample[2].find("├")) +
      " " + ornament + kFrame + "│" + kEnd + left + "│ " + kLabel + "Directory 1   " + kValue +
      "Communications programs              " + right + left +
      kPlainSample[4].substr(kPlainSample[4].find("├"),
                             kPlainSample[4].find("┤") + 3 - kPlainSample[4].find("├")) +
      " " + ornament + kFrame + "│" + kEnd + left + "│ " + kLabel + "Files " + kValue + "    2 " +
      kFrame + "│ " + kLabel + "K-Bytes" + kValue + "     126 " + kFrame + "│ " + kLabel +
      "Updated " + kValue + "03-15-1994 " + right + kFrame + kPlainSample[6] + kEnd;
  EXPECT_EQ(result.out, expected);
}

TEST(Hedview, BackgroundsLowerCaseDigitsAndMalformedCodes) {
  std::string header = ComposedSampleHeader();
  // The description field of line 4 holds codes of its own.
  const std::string field = "@X1Eab@XfFcd@XZZ@x12@X4";
  header.replace(kDescriptionField, field.size(), field);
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

TEST(Hedview, ColoursOnATerminalByDefault) {
  TempDir dir;
  WriteFile(dir / "DIR1.HED", ComposedSampleHeader());
  const PaneCapture coloured = RunInTerminal("LC_ALL=C.UTF-8 " + kHedview + " " + dir / "DIR1.HED");
  EXPECT_NE(coloured.text.find(kPlainSample[5]), std::string::npos) << coloured.text;
  EXPECT_NE(coloured.escaped.find('\x1b'), std::string::npos);
  const PaneCapture plain =
      RunInTerminal("LC_ALL=C.UTF-8 " + kHedview + " --color=never " + dir / "DIR1.HED");
  EXPECT_NE(plain.text.find(kPlainSample[5]), std::string::npos) << plain.text;
  EXPECT_EQ(plain.escaped.find('\x1b'), std::string::npos) << plain.escaped;
}

// Without colours by default, on a real terminal, wherever the environment
// says there are none: NO_COLOR set to a value, TERM dumb, unset, unknown to
// terminfo, or a type that terminfo knows without colours.
TEST(Hedview, AutomaticColoursFollowTheEnvironment) {
  TempDir dir;
  WriteFile(dir / "DIR1.HED", ComposedSampleHeader());
  const struct {
    const char* environment;  // for env(1), on the terminal's own TERM
    const char* options;
    bool colours;
  } cases[] = {
      {"", "", true},
      {"NO_COLOR=", "", true},
      {"NO_COLOR=1", "", false},
      {"NO_COLOR=1", "--color=always", true},
      {"TERM=dumb", "", false},
      {"env -u TERM", "", false},
      {"TERM=", "", false},
      {"TERM=no-such-terminal", "", false},
      {"TERM=vt100", "", false},
      {"TERM=xterm-256color", "", true},
      {"TERM=xterm-256color", "--format=text", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.environment) + " " + c.options);
    const PaneCapture pane =
        RunInTerminal("env -u NO_COLOR -u TERMINFO LC_ALL=C.UTF-8 " + std::string(c.environment) +
                      " " + kHedview + " " + c.options + " " + dir / "DIR1.HED");
    EXPECT_NE(pane.text.find(kPlainSample[5]), std::string::npos) << pane.text;
    EXPECT_EQ(pane.escaped.find('\x1b') != std::string::npos, c.colours) << pane.escaped;
  }
}

// Terminal types of a terminfo folder of the test's own, each sequence
// written as readable text.
constexpr const char* kTestTerminals =
    "hv16|sixteen colours in ANSI order,\n"
    "\tcolors#16, setaf=[A%p1%d], setab=[B%p1%d], sgr0=[0], bold=[!],\n"
    "hv8|eight colours in ANSI order,\n"
    "\tcolors#8, setaf=[A%p1%d], setab=[B%p1%d], sgr0=[0], bold=[!],\n"
    "hvpc|sixteen colours of its own in PC order,\n"
    "\tcolors#16, setf=[F%p1%d], setb=[G%p1%d], op=[op],\n"
    "hvmono|no colours,\n"
    "\tsgr0=[0], bold=[!],\n";

// The SGR sequences of the codes that the tests use.
const CodeTable kSgrCodes = {
    {"@X09", "\x1b[94;40m"}, {"@X0C", "\x1b[91;40m"}, {"@X0E", "\x1b[93;40m"},
    {"@X0F", "\x1b[97;40m"}, {"@X0A", "\x1b[92;40m"}, {"@X07", "\x1b[37;40m"},
};

TEST(Hedview, ColoursComeFromTerminfo) {
  TempDir dir;
  WriteFile(dir / "DIR1.HED", ComposedSampleHeader());
  WriteFile(dir / "terminals.src", kTestTerminals);
  RunOptions tic;
  tic.args = {"-x", "-o", dir / "terminfo", dir / "terminals.src"};
  ASSERT_EQ(RunProgram("/usr/bin/tic", tic).exit_status, 0);
  const struct {
    const char* term;
    CodeTable codes;
    const char* reset;
  } cases[] = {
      // ANSI numbers: PC 9 light blue is 12, C light red 9, E yellow 11.
      {"hv16",
       {{"@X09", "[A12][B0]"},
        {"@X0C", "[A9][B0]"},
        {"@X0E", "[A11][B0]"},
        {"@X0F", "[A15][B0]"},
        {"@X0A", "[A10][B0]"},
        {"@X07", "[A7][B0]"}},
       "[0]"},
      // Eight colours: the standard ones, bold for the bright foregrounds.
      {"hv8",
       {{"@X09", "[0][!][A4][B0]"},
        {"@X0C", "[0][!][A1][B0]"},
        {"@X0E", "[0][!][A3][B0]"},
        {"@X0F", "[0][!][A7][B0]"},
        {"@X0A", "[0][!][A2][B0]"},
        {"@X07", "[0][A7][B0]"}},
       "[0]"},
      // setf and setb take the PC numbers; op sets the colours back.
      {"hvpc",
       {{"@X09", "[F9][G0]"},
        {"@X0C", "[F12][G0]"},
        {"@X0E", "[F14][G0]"},
        {"@X0F", "[F15][G0]"},
        {"@X0A", "[F10][G0]"},
        {"@X07", "[F7][G0]"}},
       "[op]"},
      // No colours in terminfo, or no terminfo: the SGR sequences.
      {"hvmono", kSgrCodes, "\x1b[0m"},
      {"no-such-terminal", kSgrCodes, "\x1b[0m"},
      {"dumb", kSgrCodes, "\x1b[0m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    const RunResult result =
        Hedview({"--color=always", dir / "DIR1.HED"},
                {"TERMINFO=" + dir / "terminfo", std::string("TERM=") + c.term});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out, TerminalSample(c.codes, c.reset));
  }
  // Bright backgrounds: their own colours on sixteen, the standard ones on eight.
  std::string header = ComposedSampleHeader();
  header.replace(kDescriptionField, 5, "@XCBx");
  WriteFile(dir / "BRIGHT.HED", header);
  const struct {
    const char* term;
    const char* shown;
  } backgrounds[] = {{"hv16", "[A14][B9]x"}, {"hv8", "[0][!][A6][B1]x"}, {"hvpc", "[F11][G12]x"}};
  for (const auto& c : backgrounds) {
    const RunResult result =
        Hedview({"--color=always", dir / "BRIGHT.HED"},
                {"TERMINFO=" + dir / "terminfo", std::string("TERM=") + c.term});
    EXPECT_NE(result.out.find(c.shown), std::string::npos) << c.term << "\n" << result.out;
  }
}

// The output of `tput -T term capability [number]`.
std::string Tput(const std::string& term, const std::vector<std::string>& capability) {
  RunOptions options;
  options.args = {"-T", term};
  options.args.insert(options.args.end(), capability.begin(), capability.end());
  options.env = {"TERMINFO"};
  const RunResult result = RunProgram("/usr/bin/tput", options);
  EXPECT_EQ(result.exit_status, 0) << term;
  return result.out;
}

TEST(Hedview, ColoursOfTheSystemsTerminalTypes) {
  TempDir dir;
  WriteFile(dir / "DIR1.HED", ComposedSampleHeader());
  const struct {
    const char* term;
    std::string frame;  // the sequence of @X09, light blue on black
  } cases[] = {
      {"xterm-256color",
       Tput("xterm-256color", {"setaf", "12"}) + Tput("xterm-256color", {"setab", "0"})},
      {"xterm", Tput("xterm", {"sgr0"}) + Tput("xterm", {"bold"}) + Tput("xterm", {"setaf", "4"}) +
                    Tput("xterm", {"setab", "0"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    const RunResult result =
        Hedview({"--color=always", dir / "DIR1.HED"}, {std::string("TERM=") + c.term});
    EXPECT_EQ(result.out.substr(0, c.frame.size() + 3), c.frame + "┌") << result.out;
    EXPECT_NE(result.out.find("┐"), std::string::npos);
  }
}

// Under C or POSIX, ASCII alone; under another set, its own characters; a
// character it lacks as its ASCII stand-in, one character in each cell.
TEST(Hedview, TextFollowsTheLocalesCharacterSet) {
  TempDir dir;
  std::string header = ComposedSampleHeader();
  const std::string description = Cp437FromUtf8("Café ½ Straße ▓        ");
  header.replace(kDescriptionField, description.size(), description);
  WriteFile(dir / "DIR1.HED", header);
  // A locale of ISO-8859-1, made for the test.
  MakeDir(dir / "locales");
  RunOptions localedef;
  localedef.args = {"-i", "en_US", "-f", "ISO-8859-1", dir / "locales/en_US.ISO-8859-1"};
  ASSERT_EQ(RunProgram("/usr/bin/localedef", localedef).exit_status, 0);

  std::vector<std::string> utf8 = kPlainSample;
  utf8[3].replace(utf8[3].find("Communications"), 23, "Café ½ Straße ▓        ");
  std::vector<std::string> ascii;
  for (std::string line : utf8) {
    std::string shown;
    for (std::size_t at = 0; at < line.size();) {
      std::size_t length = 1;
      while (at + length < line.size() && (line[at + length] & 0xC0) == 0x80) ++length;
      const std::string c = line.substr(at, length);
      at += length;
      if (c.size() == 1) {
        shown += c;
      } else if (c == "─") {
        shown += "-";
      } else if (c == "│") {
        shown += "|";
      } else if (c == "┌" || c == "┐" || c == "└" || c == "┘" || c == "┬" || c == "┴" || c == "├" ||
                 c == "┤") {
        shown += "+";
      } else if (c == "▄" || c == "▀" || c == "▓") {
        shown += "#";  // the ornaments and the shade: blocks
      } else if (c == "é") {
        shown += "e";
      } else if (c == "ß") {
        shown += "B";
      } else if (c == "½") {
        shown += "/";
      } else {
        ADD_FAILURE() << "no stand-in expected for " << c;
      }
    }
    ascii.push_back(shown);
  }
  std::vector<std::string> latin1 = ascii;
  latin1[3].replace(latin1[3].find("Caf"), 13,
                    "Caf\xE9 \xBD Stra\xDF"
                    "e");

  const struct {
    std::vector<std::string> env;
    std::vector<std::string> lines;
  } cases[] = {
      {{"LC_ALL=C.UTF-8"}, utf8},
      {{"LC_ALL=C"}, ascii},
      {{"LC_ALL=POSIX"}, ascii},
      {{"LC_ALL", "LANG", "LC_CTYPE"}, ascii},
      {{"LC_ALL=no_SUCH.locale"}, ascii},
      {{"LOCPATH=" + dir / "locales", "LC_ALL=en_US.ISO-8859-1"}, latin1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env.back());
    for (const char* format : {"--format=text", "--color=never"}) {
      const RunResult result = Hedview({format, dir / "DIR1.HED"}, c.env);
      EXPECT_EQ(result.exit_status, 0) << result.err;
      EXPECT_EQ(result.out, JoinedLines(c.lines));
    }
  }
  for (const std::string& line : ascii) EXPECT_EQ(line.size(), 78u) << line;
  EXPECT_EQ(ascii[1],
            "| ######### | Example Software Library            Daily update   | ######### |");
  EXPECT_EQ(ascii[3],
            "| ######### | Directory 1   Cafe / StraBe #" + std::string(22, ' ') + "| ######### |");
  EXPECT_EQ(ascii[4],
            "| ######### +-------------+-----------------+--------------------+ ######### |");
}

// The lengths of a header's seven lines.
constexpr std::size_t kLineLengths[] = {86, 110, 102, 114, 102, 138, 86};

// A header whose lines 2, 4 and 6 hold every byte from 0x00 to 0xFF in turn,
// blanks after them.
std::string EveryByteHeader() {
  std::string bytes;
  int next = 0;
  for (std::size_t k = 0; k < 7; ++k) {
    if (k > 0) bytes += "\r\n";
    const std::size_t length = kLineLengths[k];
    std::string line(length, ' ');
    for (std::size_t at = 0; k % 2 == 1 && at < length && next < 256; ++at) {
      line[at] = static_cast<char>(next++);
    }
    bytes += line;
  }
  return bytes;
}

// Under C every byte shows as one printable ASCII character, each line
// keeping its length; the box characters, blocks and letters as the
// stand-ins that the manual page gives.
TEST(Hedview, EveryByteIsPrintableAsciiUnderC) {
  TempDir dir;
  const std::string header = EveryByteHeader();
  ASSERT_EQ(header.size(), 750u);
  WriteFile(dir / "ALL.HED", header);
  const RunResult result = Hedview({"--format=text", dir / "ALL.HED"}, {"LC_ALL=C"});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  std::string shown;  // what lines 2, 4 and 6 show, one character a byte
  std::size_t line = 0, column = 0;
  for (char c : result.out) {
    if (c == '\n') {
      EXPECT_EQ(column, kLineLengths[line]) << "line " << line + 1;
      ++line;
      column = 0;
      continue;
    }
    EXPECT_GE(c, 0x20) << "line " << line + 1 << " column " << column + 1;
    EXPECT_LT(c, 0x7F) << "line " << line + 1 << " column " << column + 1;
    if (line % 2 == 1) shown += c;
    ++column;
  }
  EXPECT_EQ(line, 7u);
  ASSERT_GE(shown.size(), 256u);
  const struct {
    int byte;
    char stand_in;
  } cases[] = {
      {0x00, '?'}, {0x1B, '?'}, {0x41, 'A'}, {0x7F, '^'}, {0xDC, '#'}, {0xDF, '#'}, {0xDB, '#'},
      {0xB0, '#'}, {0xB2, '#'}, {0xFE, '#'}, {0xC4, '-'}, {0xCD, '='}, {0xB3, '|'}, {0xBA, '|'},
      {0xDA, '+'}, {0xC5, '+'}, {0xCE, '+'}, {0xBC, '+'}, {0x80, 'C'}, {0x82, 'e'}, {0x84, 'a'},
      {0x8E, 'A'}, {0x90, 'E'}, {0x94, 'o'}, {0x99, 'O'}, {0x9A, 'U'}, {0xA4, 'n'}, {0xA5, 'N'},
      {0xE1, 'B'}, {0x9C, 'L'}, {0xAE, '<'}, {0xAF, '>'}, {0xF8, 'o'}, {0xFF, ' '},
  };
  for (const auto& c : cases) EXPECT_EQ(shown[c.byte], c.stand_in) << "byte " << c.byte;
  // The manual page's table of the stand-ins from 0x80 on, "8x" to "Fx",
  // says what the program shows.
  const std::string manual = ReadFile(std::string(KVL71_SOURCE_DIR) + "/docs/hedview.1");
  int rows = 0;
  for (const char* high : {"8", "9", "A", "B", "C", "D", "E", "F"}) {
    SCOPED_TRACE(std::string("row ") + high);
    const std::size_t at = manual.find("\n" + std::string(high) + "x   ");
    ASSERT_NE(at, std::string::npos);
    std::string row = manual.substr(at + 6, manual.find('\n', at + 1) - at - 6);
    for (std::size_t minus; (minus = row.find("\\-")) != std::string::npos;) row.erase(minus, 1);
    const int first = std::stoi(high, nullptr, 16) * 16;
    std::string expected;
    for (int byte = first; byte < first + 16 && byte < 0xFF; ++byte) {
      expected += (expected.empty() ? "" : " ") + std::string(1, shown[byte]);
    }
    EXPECT_EQ(row, expected);
    ++rows;
  }
  EXPECT_EQ(rows, 8);
  // In UTF-8 the same lines, each byte one character.
  const RunResult utf8 = Hedview({"--format=text", dir / "ALL.HED"});
  ASSERT_EQ(utf8.exit_status, 0) << utf8.err;
  std::size_t at = 0;
  for (std::size_t k = 0; k < 7; ++k) {
    const std::size_t end = utf8.out.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(CodePoints(utf8.out.substr(at, end - at)), kLineLengths[k]) << "line " << k + 1;
    at = end + 1;
  }
}

// 0x7F is the PC's house: U+2302 in UTF-8 and in the web form, the stand-in
// "^" in ASCII, and the byte itself in ANSI art.
TEST(Hedview, DelIsTheHouseInEveryForm) {
  TempDir dir;
  std::string header = ComposedSampleHeader();
  header.replace(kDescriptionField, 3,
                 "a\x7f"
                 "b");
  WriteFile(dir / "DIR1.HED", header);
  const struct {
    std::vector<std::string> args;
    const char* locale;
    std::string shown;
  } cases[] = {
      {{"--format=text"}, "LC_ALL=C.UTF-8", "a\u2302b"},
      {{"--color=always"}, "LC_ALL=C.UTF-8", "a\u2302b"},
      {{"--format=text"}, "LC_ALL=C", "a^b"},
      {{"--format=html"}, "LC_ALL=C", "a\u2302b"},
      {{"--format=ansi"},
       "LC_ALL=C.UTF-8",
       "a\x7f"
       "b"},
      {{"--format=ansi"},
       "LC_ALL=C",
       "a\x7f"
       "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.locale);
    std::vector<std::string> args = c.args;
    args.push_back(dir / "DIR1.HED");
    const RunResult result = Hedview(args, {c.locale});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_NE(result.out.find(c.shown), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("\uFFFD"), std::string::npos);
  }
}

// A file name with control characters in it, as a pattern may give one, is
// shown escaped in every message and on the page, the name's file real.
TEST(Hedview, NamesWithControlCharactersAreShownEscaped) {
  TempDir dir;
  const std::string bad = "bad\x1b]0;T\a.HED";
  const std::string shown = "$'" + dir.path() + "/bad\\e]0;T\\a.HED'";
  WriteFile(dir / bad, "not a header");
  const RunResult refused = Hedview({dir / bad});
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_EQ(refused.err.rfind("hedview: " + shown + ": not a header file (", 0), 0u) << refused.err;
  const RunResult missing = Hedview({dir / "gone\x1b[2J.HED"});
  EXPECT_EQ(missing.err,
            "hedview: $'" + dir.path() + "/gone\\e[2J.HED': No such file or directory\n");
  // A name that reads as an option, in the current folder.
  RunOptions options;
  options.cwd = dir.path();
  options.args = {"--\x1b]0;T\a.HED"};
  const RunResult option = RunProgram(kHedview, options);
  EXPECT_EQ(option.exit_status, 2);
  EXPECT_EQ(option.err, WrongLine("unrecognized option '--\\e]0;T\\a.HED'"));
  const RunResult format = Hedview({"--format=\x1b[2J", dir / bad});
  EXPECT_EQ(format.err, WrongLine("unknown format '\\e[2J' (known: terminal, text, ansi, html)"));

  // A header of that name: its page names it escaped, in the title too.
  WriteFile(dir / bad, ComposedSampleHeader());
  const RunResult page = Hedview({"--format=html", dir / bad, dir / bad}, {"LC_ALL=C"});
  EXPECT_EQ(page.exit_status, 0) << page.err;
  EXPECT_NE(page.out.find("<title>" + shown + " " + shown + "</title>"), std::string::npos);
  EXPECT_NE(page.out.find("<h2 class=\"hedview-file\">" + shown + "</h2>"), std::string::npos);
  for (const RunResult* result : {&refused, &missing, &option, &format, &page}) {
    EXPECT_EQ(result->err.find_first_of("\x1b\a"), std::string::npos) << result->err;
    EXPECT_EQ(result->out.find_first_of("\x1b\a"), std::string::npos);
  }
  // On a real terminal the message reads as the escaped name.
  const PaneCapture pane = RunInTerminal("cd '" + dir.path() + "' && " + kHedview +
                                         " \"$(printf 'gone\\033[2J\\007.HED')\"");
  EXPECT_NE(pane.text.find("hedview: $'gone\\e[2J\\a.HED': No such file or directory"),
            std::string::npos)
      << pane.text;
}

// A page of more than one header names each file above its header, the
// names as HTML text; a page of one header names none. The page is English.
TEST(Hedview, PageOfSeveralHeadersNamesEachFile) {
  TempDir dir;
  WriteFile(dir / "A.HED", ComposedSampleHeader());
  WriteFile(dir / "B <&> \xC3\xA9.HED", ComposedSampleHeader());
  const RunResult fragment = Hedview({"--format=html", "--fragment", dir / "A.HED"});
  const RunResult page =
      Hedview({"--format=html", dir / "A.HED", dir / "B <&> \xC3\xA9.HED"}, {"LC_ALL=C"});
  EXPECT_EQ(page.exit_status, 0) << page.err;
  EXPECT_EQ(page.out.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n", 0), 0u) << page.out;
  const std::string first = "<h2 class=\"hedview-file\">" + dir / "A.HED" + "</h2>\n";
  const std::string second =
      "<h2 class=\"hedview-file\">" + dir / "B &lt;&amp;&gt; \xC3\xA9.HED" + "</h2>\n";
  EXPECT_NE(page.out.find("</head>\n<body>\n" + first + fragment.out + second + fragment.out +
                          "</body>\n</html>\n"),
            std::string::npos)
      << page.out;
  // A file that cannot be shown has no heading.
  const RunResult with_missing = Hedview({"--format=html", dir / "A.HED", dir / "MISSING.HED"});
  EXPECT_EQ(with_missing.exit_status, 1);
  EXPECT_NE(with_missing.out.find(first + fragment.out + "</body>"), std::string::npos);
  const RunResult one = Hedview({"--format=html", dir / "A.HED"});
  EXPECT_EQ(one.out.find("<h2"), std::string::npos);
  EXPECT_EQ(one.out.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n", 0), 0u);
}

// scripts/demo, as `make demo` runs it: with its output in a file, not one
// colour sequence; on a terminal, the headers in colour.
TEST(Hedview, DemoColoursOnlyATerminal) {
  TempDir dir;
  MakeDir(dir / "build");
  for (const std::string& program : {Kvl71Binary(), kHedview}) {
    const std::string name = program.substr(program.rfind('/') + 1);
    ASSERT_EQ(RunShell("ln -s '" + program + "' '" + dir / ("build/" + name) + "'").exit_status, 0);
  }
  const std::string demo = std::string(KVL71_SOURCE_DIR) + "/scripts/demo";
  const RunResult logged =
      RunShell("sh '" + demo + "' '" + dir / "build" + "' >'" + dir / "log" + "' 2>&1");
  EXPECT_EQ(logged.exit_status, 0) << ReadFile(dir / "log");
  const std::string log = ReadFile(dir / "log");
  EXPECT_NE(log.find(kPlainSample[0]), std::string::npos) << log;
  EXPECT_NE(log.find("== exit status 0"), std::string::npos) << log;
  EXPECT_EQ(log.find('\x1b'), std::string::npos) << log;
  const PaneCapture pane =
      RunInTerminal("LC_ALL=C.UTF-8 sh '" + demo + "' '" + dir / "build" + "'");
  EXPECT_NE(pane.text.find(kPlainSample[6]), std::string::npos) << pane.text;
  EXPECT_NE(pane.escaped.find('\x1b'), std::string::npos) << pane.escaped;
}

// The ANSI art sequences of the example's codes: "0", bold for the bright
// foregrounds, then the standard colours.
const CodeTable kAnsiArtCodes = {
    {"@X09", "\x1b[0;1;34;40m"}, {"@X0C", "\x1b[0;1;31;40m"}, {"@X0E", "\x1b[0;1;33;40m"},
    {"@X0F", "\x1b[0;1;37;40m"}, {"@X0A", "\x1b[0;1;32;40m"}, {"@X07", "\x1b[0;37;40m"},
};

TEST(Hedview, AnsiFormIsTheHeaderWithEveryCodeAnAnsiSequence) {
  TempDir dir;
  MakeDir(dir / "LISTS");
  WriteFile(dir / "KVL.CFG", SampleConfig({"Communications programs"}, "LISTS\\"));
  WriteFile(dir / "LISTS/DIR1", CrLfLines(SampleListing()));
  RunOptions options;
  options.cwd = dir.path();
  options.faketime = "1994-03-15 12:00:00";
  ASSERT_EQ(RunKvl71(options).exit_status, 0);
  const std::string header = ReadFile(dir / "LISTS/DIR1.HED");
  ASSERT_EQ(header, ComposedSampleHeader());

  // The file's own bytes and CR LF ends, the codes replaced, the reset and a
  // last CR LF added.
  const std::string expected = WithCodes(header, kAnsiArtCodes) + "\x1b[0m\r\n";
  for (const char* locale : {"LC_ALL=C.UTF-8", "LC_ALL=C"}) {
    const RunResult result = Hedview({"--format=ansi", dir / "LISTS/DIR1.HED"}, {locale});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out, expected);
  }
  const RunResult result = Hedview({"--format=ansi", dir / "LISTS/DIR1.HED"});
  EXPECT_EQ(result.out.find("@X"), std::string::npos);
  // Line 1: two sequences of 12 and 10 bytes, 78 characters, CR LF.
  EXPECT_EQ(result.out.find('\n'), 12 + 78 + 10 + 1u);
  EXPECT_NE(result.out.find("\xDA\xC4\xC4"), std::string::npos);
  const RunResult two = Hedview({"--format=ansi", dir / "LISTS/DIR1.HED", dir / "LISTS/DIR1.HED"});
  EXPECT_EQ(two.out, expected + expected);
}

TEST(Hedview, HtmlPageAndFragment) {
  TempDir dir;
  WriteFile(dir / "DIR1.HED", ComposedSampleHeader());
  const RunResult page = Hedview({"--format=html", dir / "DIR1.HED", dir / "DIR1.HED"});
  EXPECT_EQ(page.exit_status, 0) << page.err;
  EXPECT_EQ(page.out.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(page.out.find("<title>" + dir / "DIR1.HED " + dir / "DIR1.HED</title>"),
            std::string::npos);
  const RunResult fragment = Hedview({"--format=html", "--fragment", dir / "DIR1.HED"});
  EXPECT_EQ(fragment.exit_status, 0) << fragment.err;
  EXPECT_EQ(fragment.out.rfind("<pre class=\"hedview\"><span class=\"f9 b0\">┌───", 0), 0u)
      << fragment.out;
  EXPECT_EQ(fragment.out.substr(fragment.out.size() - 7), "</pre>\n");
  EXPECT_NE(fragment.out.find("<span class=\"fa b0\">Files </span><span class=\"ff b0\">    2 "),
            std::string::npos);
  // The text of the element, its markup taken out, is the header's: what a
  // reader selects and searches.
  std::string text;
  bool in_tag = false;
  for (char c : fragment.out) {
    if (c == '<' || c == '>') {
      in_tag = c == '<';
    } else if (!in_tag) {
      text += c;
    }
  }
  EXPECT_EQ(text, JoinedLines(kPlainSample));
  // Both elements of the page, the same as the fragment.
  const std::size_t first = page.out.find(fragment.out);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(page.out.find(fragment.out, first + 1), std::string::npos);
  EXPECT_EQ(page.out.substr(page.out.size() - 16), "</body>\n</html>\n");
}

// The command lines, each against the real program: its status, and what
// its standard output and standard error are. "FILE" stands for a header
// file, "EMPTY" for an empty file.
TEST(Hedview, CommandLines) {
  TempDir dir;
  WriteFile(dir / "DIR1.HED", ComposedSampleHeader());
  WriteFile(dir / "EMPTY", "");
  const std::string plain = JoinedLines(kPlainSample);
  const std::string coloured = TerminalSample(kSgrCodes, "\x1b[0m");
  const std::string help = Hedview({"--help"}).out;
  const std::string version = Hedview({"--version"}).out;
  const std::string page = Hedview({"--format=html", dir / "DIR1.HED"}).out;
  const std::string formats = " (known: terminal, text, ansi, html)";
  const std::string not_a_header =
      "hedview: standard input: not a header file (a header is 750 bytes: seven lines of 86, "
      "110, 102, 114, 102, 138 and 86 characters, CR LF between them)\n";
  const struct {
    std::vector<std::string> args;
    std::string stdin_path;  // empty for /dev/null
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {{"--help"}, "", 0, help, ""},
      {{"-h"}, "", 0, help, ""},
      {{"--he"}, "", 0, help, ""},
      {{"--help", "--no-such-option"}, "", 0, help, ""},
      {{"--version"}, "", 0, version, ""},
      {{"-V"}, "", 0, version, ""},
      {{"FILE"}, "", 0, plain, ""},
      {{"--format=text", "FILE"}, "", 0, plain, ""},
      {{"--format", "text", "FILE"}, "", 0, plain, ""},
      {{"FILE", "--format", "terminal", "--color=always"}, "", 0, coloured, ""},
      {{"--format", "html", "FILE"}, "", 0, page, ""},
      {{"--form=html", "FILE"}, "", 0, page, ""},
      {{"--color", "FILE"}, "", 0, coloured, ""},
      {{"--colour", "FILE"}, "", 0, coloured, ""},
      {{"--colour=always", "FILE"}, "", 0, coloured, ""},
      {{"--color=always", "--colour=never", "FILE"}, "", 0, plain, ""},
      {{"--colour=auto", "FILE"}, "", 0, plain, ""},
      {{"-"}, "FILE", 0, plain, ""},
      {{"./-"}, "", 1, "", "hedview: ./-: No such file or directory\n"},
      {{"--color=always", "-", "FILE"}, "FILE", 0, coloured + coloured, ""},
      {{"-"}, "EMPTY", 1, "", not_a_header},
      {{"--", "-"}, "EMPTY", 1, "", not_a_header},
      // The colour mode is only ever part of its option.
      {{"--color", "never", "FILE"},
       "",
       1,
       coloured,
       "hedview: never: No such file or directory\n"},
      {{}, "", 2, "", WrongLine("no header file given")},
      {{"--color=never"}, "", 2, "", WrongLine("no header file given")},
      {{"--x", "FILE"}, "", 2, "", WrongLine("unrecognized option '--x'")},
      {{"-x", "FILE"}, "", 2, "", WrongLine("invalid option -- 'x'")},
      {{"--no-such-option", "--help"},
       "",
       2,
       "",
       WrongLine("unrecognized option '--no-such-option'")},
      {{"--f=html", "FILE"},
       "",
       2,
       "",
       WrongLine("option '--f=html' is ambiguous; possibilities: '--format' '--fragment'")},
      {{"FILE", "--format"}, "", 2, "", WrongLine("option '--format' requires an argument")},
      {{"--help=x"}, "", 2, "", WrongLine("option '--help' doesn't allow an argument")},
      {{"--format=pdf", "FILE"}, "", 2, "", WrongLine("unknown format 'pdf'" + formats)},
      {{"--format", "pdf", "FILE"}, "", 2, "", WrongLine("unknown format 'pdf'" + formats)},
      {{"--format=", "FILE"}, "", 2, "", WrongLine("unknown format ''" + formats)},
      {{"--colour=sometimes", "FILE"},
       "",
       2,
       "",
       WrongLine("unknown colour mode 'sometimes' (known: auto, always, never)")},
      {{"--fragment", "FILE"}, "", 2, "", WrongLine("--fragment goes with --format=html")},
      {{"--format=ansi", "--fragment", "FILE"},
       "",
       2,
       "",
       WrongLine("--fragment goes with --format=html")},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const std::string& arg : c.args) trace += arg + " ";
    SCOPED_TRACE(trace + "< " + c.stdin_path);
    RunOptions options;
    for (const std::string& arg : c.args)
      options.args.push_back(arg == "FILE" ? dir / "DIR1.HED" : arg);
    if (!c.stdin_path.empty())
      options.stdin_path = dir / (c.stdin_path == "FILE" ? "DIR1.HED" : c.stdin_path);
    options.env = {"LC_ALL=C.UTF-8", "TERM", "NO_COLOR", "TERMINFO"};
    const RunResult result = RunProgram(kHedview, options);
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
  // The help names every option, and begins as Unix programs' do.
  EXPECT_EQ(help.rfind("Usage: hedview [OPTION]... FILE...\n", 0), 0u) << help;
  for (const char* option : {"-h, --help", "-V, --version", "--format=terminal", "--format=text",
                             "--format=ansi", "--format=html", "--fragment", "--color=auto",
                             "--color=always", "--color=never", "--colour", "FILE -"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(version.rfind("hedview (kvl71) ", 0), 0u) << version;
  // An answer that cannot be written: the reason, and status 1.
  for (const char* option : {"--help", "-V"}) {
    const RunResult full = RunShell(kHedview + " " + option + " >/dev/full");
    EXPECT_EQ(full.exit_status, 1) << option;
    EXPECT_EQ(full.err, "hedview: standard output: No space left on device\n") << option;
  }
}

TEST(Hedview, FormatsOnTheCommandLine) {
  TempDir dir;
  WriteFile(dir / "DIR1.HED", ComposedSampleHeader());
  const RunResult help = Hedview({"--help"});
  for (const char* option : {"--format=ansi", "--format=html", "--fragment", "NO_COLOR"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  // --color governs the terminal form alone.
  EXPECT_EQ(Hedview({"--format=text", "--color=always", dir / "DIR1.HED"}).out,
            JoinedLines(kPlainSample));
  EXPECT_EQ(Hedview({"--format=terminal", "--color=always", dir / "DIR1.HED"}).out,
            TerminalSample(kSgrCodes, "\x1b[0m"));
  EXPECT_EQ(Hedview({"--color=always", "--format=ansi", dir / "DIR1.HED"}).out,
            Hedview({"--format=ansi", dir / "DIR1.HED"}).out);
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--format=pdf", dir / "DIR1.HED"},
                                             {"--format", dir / "DIR1.HED"},
                                             {"--fragment", dir / "DIR1.HED"},
                                             {"--format=ansi", "--fragment", dir / "DIR1.HED"}}) {
    SCOPED_TRACE(args[0]);
    const RunResult wrong = Hedview(args);
    EXPECT_EQ(wrong.exit_status, 2);
    EXPECT_EQ(wrong.out, "");
    EXPECT_NE(wrong.err.find(kTryHelp), std::string::npos) << wrong.err;
  }
}

// The web form in a real browser: headless Chromium renders the page, and
// the picture shows every cell of the header in its attribute's colours on a
// grid of seven lines of equal width.

struct Rgb {
  double r, g, b;
};

Rgb FromHex(const std::string& hex) {
  const long value = std::stol(hex.substr(1), nullptr, 16);
  return {static_cast<double>(value >> 16 & 0xFF), static_cast<double>(value >> 8 & 0xFF),
          static_cast<double>(value & 0xFF)};
}

double Distance(const Rgb& p, const Rgb& q) {
  return std::sqrt((p.r - q.r) * (p.r - q.r) + (p.g - q.g) * (p.g - q.g) +
                   (p.b - q.b) * (p.b - q.b));
}

// The distance of `p` from the blends of `a` and `b`, the colours that the
// edges of a glyph in `b` on `a` take.
double DistanceFromBlends(const Rgb& p, const Rgb& a, const Rgb& b) {
  const Rgb ab{b.r - a.r, b.g - a.g, b.b - a.b};
  const double length2 = ab.r * ab.r + ab.g * ab.g + ab.b * ab.b;
  double t = ((p.r - a.r) * ab.r + (p.g - a.g) * ab.g + (p.b - a.b) * ab.b) / length2;
  t = std::fmax(0.0, std::fmin(1.0, t));
  return Distance(p, {a.r + t * ab.r, a.g + t * ab.g, a.b + t * ab.b});
}

// A PNG picture, read with libpng as 8-bit RGB.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  Rgb At(int x, int y) const {
    const std::size_t at = 3 * (static_cast<std::size_t>(y) * width + x);
    return {static_cast<double>(rgb[at]), static_cast<double>(rgb[at + 1]),
            static_cast<double>(rgb[at + 2])};
  }
};

Picture ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << path << ": " << image.message;
    return picture;
  }
  image.format = PNG_FORMAT_RGB;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << path << ": " << image.message;
    return picture;
  }
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  return picture;
}

// A header whose attributes all have backgrounds of their own: the frame
// light cyan on blue, the ornaments yellow on red, the title white on green,
// the values blue on yellow (a bright background), the labels light green
// on magenta.
const CodeTable kBrowserCodes = {
    {"@X09", "@X1B"}, {"@X0C", "@X4E"}, {"@X0E", "@X2F"}, {"@X0F", "@XE1"}, {"@X0A", "@X5A"},
};

TEST(Hedview, HtmlPageInABrowserShowsEveryCellInItsColours) {
  TempDir dir;
  WriteFile(dir / "DIR1.HED", WithCodes(ComposedSampleHeader(), kBrowserCodes));
  const RunResult page = Hedview({"--format=html", dir / "DIR1.HED"});
  ASSERT_EQ(page.exit_status, 0) << page.err;
  WriteFile(dir / "page.html", page.out);
  // Twice the CSS size, so that a glyph's strokes have pixels of their own
  // colour and not only blends.
  RunOptions render;
  render.args = {std::string(KVL71_SOURCE_DIR) + "/scripts/render-page",
                 dir / "page.html",
                 dir / "page.png",
                 "800",
                 "180",
                 "2"};
  const RunResult rendered = RunProgram("/bin/sh", render);
  ASSERT_EQ(rendered.exit_status, 0) << rendered.err;
  const Picture picture = ReadPng(dir / "page.png");
  ASSERT_EQ(picture.width, 1600);
  ASSERT_EQ(picture.height, 360);

  // The grid: the frame's blue background lies under the first and the last
  // column of every line, the first and the last line.
  const Rgb blue = FromHex("#0000AA");
  int left = picture.width, right = -1, top = picture.height, bottom = -1;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (Distance(picture.At(x, y), blue) > 8) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_GE(right, left) << "no frame on the page";
  const double cell_width = (right - left + 1) / 78.0;
  const double line_height = (bottom - top + 1) / 7.0;
  // DejaVu Sans Mono at 16 px, twice: 19.3 pixels wide, 37.3 high.
  EXPECT_NEAR(cell_width, 19.3, 0.5);
  EXPECT_NEAR(line_height, 37.3, 1.5);

  // Seven lines of equal width: in the middle of every line the header's
  // pixels start and end at the same columns.
  const Rgb black = FromHex("#000000");
  for (int line = 0; line < 7; ++line) {
    SCOPED_TRACE("line " + std::to_string(line + 1));
    const int y = static_cast<int>(top + (line + 0.5) * line_height);
    int first = -1, last = -1;
    for (int x = 0; x < picture.width; ++x) {
      if (Distance(picture.At(x, y), black) < 8) continue;
      if (first < 0) first = x;
      last = x;
    }
    EXPECT_NEAR(first, left, 1);
    EXPECT_NEAR(last, right, 1);
  }

  const struct {
    const char* what;
    int line;
    int column;  // of the 78 shown
    const char* background;
    const char* foreground;
    bool glyph;  // a character with ink, or a blank
  } cells[] = {
      {"frame line", 1, 5, "#0000AA", "#55FFFF", true},
      {"frame corner", 1, 1, "#0000AA", "#55FFFF", true},
      {"frame side", 4, 78, "#0000AA", "#55FFFF", true},
      {"ornament, lower half", 2, 3, "#AA0000", "#FFFF55", true},
      {"ornament, upper half", 6, 70, "#AA0000", "#FFFF55", true},
      {"title E", 2, 15, "#00AA00", "#FFFFFF", true},
      {"blank of the title", 2, 40, "#00AA00", "#FFFFFF", false},
      {"label F", 6, 15, "#AA00AA", "#55FF55", true},
      {"value 2", 6, 25, "#FFFF55", "#0000AA", true},
      {"blank of the value", 6, 22, "#FFFF55", "#0000AA", false},
      {"date 3", 6, 63, "#FFFF55", "#0000AA", true},
  };
  for (const auto& cell : cells) {
    SCOPED_TRACE(cell.what);
    const Rgb background = FromHex(cell.background);
    const Rgb foreground = FromHex(cell.foreground);
    const double cx = left + (cell.column - 0.5) * cell_width;
    const double cy = top + (cell.line - 0.5) * line_height;
    int pixels = 0, in_background = 0, in_foreground = 0, other = 0;
    // The middle of the cell, clear of its neighbours.
    for (int y = static_cast<int>(cy - 0.35 * line_height); y <= cy + 0.35 * line_height; ++y) {
      for (int x = static_cast<int>(cx - 0.3 * cell_width); x <= cx + 0.3 * cell_width; ++x) {
        const Rgb p = picture.At(x, y);
        ++pixels;
        if (Distance(p, background) < 24) ++in_background;
        if (Distance(p, foreground) < 48) ++in_foreground;
        if (DistanceFromBlends(p, background, foreground) > 48) ++other;
      }
    }
    EXPECT_GT(in_background, pixels / 5);
    EXPECT_EQ(other, 0);
    if (cell.glyph) {
      EXPECT_GT(in_foreground, 0);
    } else {
      EXPECT_EQ(in_foreground, 0);
    }
  }
}

}  // namespace
