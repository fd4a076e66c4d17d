// The manual pages: groff finds nothing to warn about, and man shows them
// readably in 80 columns, with every message of kvl71 and its number.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "prims/errors.h"
#include "support/child.h"

namespace {

using namespace testsupport;

const std::string kDocs = std::string(KVL71_SOURCE_DIR) + "/docs/";

// `command` with man set to 80 columns, no pager and UTF-8.
RunResult Shell(const std::string& command) {
  RunOptions options;
  options.env = {"MANWIDTH=80", "MANPAGER=cat", "PAGER=cat", "LANG=C.UTF-8"};
  return RunShell(command, options);
}

// man's rendering of `page`, with the overstrike formatting taken out.
std::string ManPage(const std::string& page) {
  const RunResult result = Shell("man " + kDocs + page + " | col -bx");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  return result.out;
}

void ExpectFitsIn80Columns(const std::string& rendered) {
  std::istringstream lines(rendered);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    std::size_t columns = 0;
    for (unsigned char c : line) columns += (c & 0xC0) != 0x80;
    EXPECT_LE(columns, 80u) << line;
  }
  EXPECT_GT(count, 20);
}

TEST(ManualPages, GroffReportsNothing) {
  for (const char* page : {"kvl71.1", "hedview.1"}) {
    SCOPED_TRACE(page);
    const RunResult result = Shell("groff -man -ww -z " + kDocs + page);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out + result.err, "");
  }
}

TEST(ManualPages, Kvl71PageReadsIn80ColumnsWithEveryMessage) {
  const std::string page = ManPage("kvl71.1");
  ExpectFitsIn80Columns(page);
  for (const char* section :
       {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "CONFIGURATION", "LISTINGS", "HEADER FILES",
        "THE SCRATCH FILE COUNT", "CONSOLE OUTPUT", "DIAGNOSTICS", "CHECKING A COLLECTION",
        "EXIT STATUS", "ON LINUX", "ENVIRONMENT", "FILES", "EXAMPLES", "REPORTING BUGS",
        "SEE ALSO"}) {
    EXPECT_NE(page.find("\n" + std::string(section) + "\n"), std::string::npos) << section;
  }
  // Every message kvl71 can report, listed under its number (blanks that
  // the justification widened count as one).
  std::string words;
  for (char c : page) {
    if (c != ' ' || words.empty() || words.back() != ' ') words += c;
  }
  int messages = 0;
  for (int code = 1; code < 256; ++code) {
    const std::string message(ErrorMessage(static_cast<ErrorCode>(code)));
    if (message == ErrorMessage(static_cast<ErrorCode>(0))) continue;
    ++messages;
    const std::string entry = "\n " + std::to_string(code) + " " + message + " \xe2\x80\x94 ";
    EXPECT_NE(words.find(entry), std::string::npos) << code << " " << message;
  }
  EXPECT_EQ(messages, 25);
  for (const char* fact :
       {"in module KVL71    at address", "Hit any key to return to system", "Creating & Updating  ",
        "750 bytes", "columns 15 to 21", "DOWNLOAD.S", "ABCDEFGH.XYZW", "0 2 * * *",
        "kvl71 --check --quiet", "examples/cron.d/kvl71", "kvl71@srv-lists.timer", "User=lists",
        "TZ", "TERM", "flock(1)", "crontab(5)", "systemd.timer(5)",
        "/usr/lib/systemd/system/kvl71@.timer", "kvl71@example.org"}) {
    EXPECT_NE(page.find(fact), std::string::npos) << fact;
  }
}

// The names that the page gives as examples of the name rules, tried with
// the real kvl71 as the listing folder of a one-listing collection.
TEST(ManualPages, Kvl71PageNameExamplesHoldForTheProgram) {
  const struct {
    std::string folder_line;  // line 3 of KVL.CFG
    std::string made_folder;  // the folder that holds DIR1
    std::string says;         // in the console output
  } cases[] = {
      {"DOWNLOADS\\", "DOWNLOAD.S", "Creating & Updating  DOWNLOADS\\DIR1.HED"},
      {"ABCDEFGH.XYZW\\", "ABCDEFGH.XYZW", "Creating & Updating  ABCDEFGH.XYZW\\DIR1.HED"},
      {"ABC.DE.F\\", "ABC.DE.F", "Bad file name in module"},
      {"LIST+\\", "LIST+", "Bad file name in module"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder_line);
    TempDir dir;
    MakeDir(dir / c.made_folder);
    WriteFile(dir / "KVL.CFG", "1\r\nListing\r\n" + c.folder_line +
                                   "\r\nTitle\r\nSub\r\n@X01\r\n@X02\r\n@X03\r\n@X04\r\n@X05\r\n");
    WriteFile(dir / (c.made_folder + "/DIR1"), "FILE.ZIP         100 x\r\n");
    RunOptions options;
    options.cwd = dir.path();
    const RunResult run = RunKvl71(options);
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    EXPECT_EQ(FileExists(dir / (c.made_folder + "/DIR1.HED")), run.exit_status == 0);
  }
}

TEST(ManualPages, HedviewPageReadsIn80Columns) {
  const std::string page = ManPage("hedview.1");
  ExpectFitsIn80Columns(page);
  for (const char* fact : {"--color=never", "750 bytes", "CP437", "light magenta", "--format=ansi",
                           "--fragment", "NO_COLOR", "ASCII STAND-INS", "#FF55FF", "ESC[0;1;33;44m",
                           "U+2302", "--colour", "-h, --help", "$'bad\\e]0;T\\a.HED'"}) {
    EXPECT_NE(page.find(fact), std::string::npos) << fact;
  }
}

}  // namespace
