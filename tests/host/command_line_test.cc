// The command line as getopt_long reads it: options in order with their
// values, the arguments that are no options, and getopt_long's own message
// on the first wrong option, taken and not written.
#include "host/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Feeds short word lists to ParseCommandLine and compares the options found, the strays, the wrong
// flag and the error text. Parse turns the words into an argument vector, and Found flattens the
// options to strings that begin with the option's row in this table. The order of the rows is
// therefore part of the expected values: 0 is directory, 1 check, 2 help.
constexpr host::KnownOption kTable[] = {
    {"directory", true, 'C'},
    {"check", false, 0},
    {"help", false, 'h'},
};

host::ParsedCommandLine Parse(std::vector<std::string> words) {
  words.insert(words.begin(), "/usr/bin/some-name");
  std::vector<char*> argv;
  // The pointers lead into the strings of words, so the program name has to be inserted before
  // they are gathered, and words must stay unchanged until the parse returns.
  for (std::string& word : words) argv.push_back(word.data());
  // The closing null is not counted in the argument count, which comes from words.
  argv.push_back(nullptr);
  return host::ParseCommandLine(static_cast<int>(words.size()), argv.data(), kTable, "prog");
}

// "index=value" for each option found.
std::vector<std::string> Found(const host::ParsedCommandLine& parsed) {
  std::vector<std::string> found;
  for (const host::FoundOption& option : parsed.options) {
    found.push_back(std::to_string(option.index) + "=" + option.value);
  }
  return found;
}

// A long name may be cut short while it stays unambiguous, so --dir gives 0 and --ch gives 1. A
// bare -- ends the options and is itself a stray, placed before the others even when x preceded
// it.
TEST(HostCommandLine, FindsOptionsInOrderAndTheOtherArguments) {
  const struct {
    std::vector<std::string> words;
    std::vector<std::string> found;
    std::vector<std::string> strays;
  } cases[] = {
      {{}, {}, {}},
      {{"--check", "-C", "a", "--directory=b", "-Cc", "--dir", "d"},
       {"1=", "0=a", "0=b", "0=c", "0=d"},
       {}},
      {{"x", "--check", "y"}, {"1="}, {"x", "y"}},
      {{"-h", "--", "--check"}, {"2="}, {"--", "--check"}},
      {{"x", "--", "y"}, {}, {"--", "x", "y"}},
      {{"--ch"}, {"1="}, {}},
  };
  for (const auto& c : cases) {
    const host::ParsedCommandLine parsed = Parse(c.words);
    EXPECT_FALSE(parsed.wrong);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(Found(parsed), c.found);
    EXPECT_EQ(parsed.strays, c.strays);
  }
}

// Options before the wrong one are kept and later ones are not reached: --check, --bogus, --help
// leaves just "1=".
TEST(HostCommandLine, StopsAtTheFirstWrongOptionWithGetoptsMessage) {
  const struct {
    std::vector<std::string> words;
    std::vector<std::string> found;
    std::string error;
  } cases[] = {
      {{"--check", "--bogus", "--help"}, {"1="}, "prog: unrecognized option '--bogus'\n"},
      {{"-x"}, {}, "prog: invalid option -- 'x'\n"},
      {{"-h", "-C"}, {"2="}, "prog: option requires an argument -- 'C'\n"},
      {{"--check=1"}, {}, "prog: option '--check' doesn't allow an argument\n"},
      {{"--directory"}, {}, "prog: option '--directory' requires an argument\n"},
  };
  for (const auto& c : cases) {
    const host::ParsedCommandLine parsed = Parse(c.words);
    EXPECT_TRUE(parsed.wrong);
    EXPECT_EQ(parsed.error, c.error);
    EXPECT_EQ(Found(parsed), c.found);
    EXPECT_TRUE(parsed.strays.empty());
    EXPECT_EQ(fileno(stderr), 2) << "standard error is itself again after the reading";
  }
}

// A reading that stopped inside a group of letters leaves nothing behind for
// the next one.
TEST(HostCommandLine, EachReadingStartsAfresh) {
  // getopt_long keeps its place between calls, here before the h; without a restart that letter
  // could turn up in the next reading as "2=".
  EXPECT_TRUE(Parse({"-xh"}).wrong);
  const host::ParsedCommandLine parsed = Parse({"y"});
  EXPECT_FALSE(parsed.wrong);
  EXPECT_EQ(Found(parsed), std::vector<std::string>{});
  EXPECT_EQ(parsed.strays, std::vector<std::string>{"y"});
}

}  // namespace
