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

RunResult Shell(const std::string& command) {
  RunOptions options;
  options.args = {"-c", command};
  options.env = {"MANWIDTH=80", "MANPAGER=cat", "PAGER=cat", "LANG=C.UTF-8"};
  return RunProgram("/bin/sh", options);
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
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "CONFIGURATION",
                              "LISTINGS", "HEADER FILES", "THE SCRATCH FILE COUNT",
                              "CONSOLE OUTPUT", "DIAGNOSTICS", "CHECKING A COLLECTION",
                              "EXIT STATUS", "ON LINUX",
                              "EXAMPLES"}) {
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
  for (const char* fact : {"in module KVL71    at address", "Hit any key to return to system",
                           "Creating & Updating  ", "750 bytes", "columns 15 to 21",
                           "DOWNLOAD.S", "0 2 * * *", "kvl71 >kvl71.log || kvl71 --check"}) {
    EXPECT_NE(page.find(fact), std::string::npos) << fact;
  }
}

TEST(ManualPages, HedviewPageReadsIn80Columns) {
  const std::string page = ManPage("hedview.1");
  ExpectFitsIn80Columns(page);
  for (const char* fact : {"--color=never", "750 bytes", "CP437", "light magenta"}) {
    EXPECT_NE(page.find(fact), std::string::npos) << fact;
  }
}

}  // namespace
