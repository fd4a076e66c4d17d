// `cmake --install` into a temporary prefix: the programs and their manual
// pages land where they belong, and the installed programs work and are
// hardened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child.h"
#include "support/example_collection.h"

namespace {

using namespace testsupport;

TEST(Install, PrefixHoldsProgramsAndPagesAndTheProgramsRun) {
  TempDir prefix;
  RunOptions options;
  options.args = {"--install", KVL71_BUILD_DIR, "--prefix", prefix.path()};
  const RunResult install = RunProgram("/usr/bin/cmake", options);
  ASSERT_EQ(install.exit_status, 0) << install.out << install.err;

  for (const char* file : {"bin/kvl71", "bin/hedview"}) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(FileExists(prefix / file));
  }
  for (const char* page : {"kvl71.1", "hedview.1"}) {
    SCOPED_TRACE(page);
    EXPECT_EQ(ReadFile(prefix / ("share/man/man1/" + std::string(page))),
              ReadFile(std::string(KVL71_SOURCE_DIR) + "/docs/" + page));
  }
  ExpectExampleCollectionRuns(prefix / "bin");
  // Built with Debian's hardening, as the package is (not the sanitizer
  // build, whose runtime does the checking).
  if (KVL71_HARDENED) {
    for (const char* program : {"bin/kvl71", "bin/hedview"}) {
      RunOptions readelf;
      readelf.args = {"-d", prefix / program};
      EXPECT_NE(RunProgram("/usr/bin/readelf", readelf).out.find("Flags: NOW PIE"),
                std::string::npos)
          << program;
    }
  }

  RunOptions version;
  version.args = {"--version"};
  EXPECT_EQ(RunProgram(prefix / "bin/kvl71", version)
                .out.rfind(std::string("kvl71 ") + KVL71_VERSION +
                               "\nCopyright (c) 2026 the kvl71 developers\n",
                           0),
            0u);
}

// This build compiles and links the programs with the hardening flags of
// Debian's packages (dpkg-buildflags with hardening=+all), whatever the
// build type: the optimisation and debugging flags are the build type's
// own, and an unoptimised build (Debug) leaves out _FORTIFY_SOURCE, which
// does nothing there but warn.
TEST(Install, ProgramsAreBuiltWithDebianHardening) {
  if (!KVL71_HARDENED) {
    GTEST_SKIP() << "built without the hardening flags (a sanitizer or fuzzing build, or "
                    "-DKVL71_HARDEN=OFF)";
  }
  const std::string build = KVL71_BUILD_DIR;
  const std::string commands = ReadFile(build + "/compile_commands.json");
  const std::size_t main_end =
      commands.find(" -c " + std::string(KVL71_SOURCE_DIR) + "/src/main.cc\"");
  ASSERT_NE(main_end, std::string::npos);
  const std::size_t main_start = commands.rfind("\"command\"", main_end);
  const std::string main_command = commands.substr(main_start, main_end - main_start) + " ";
  const auto flags = [](const char* kind) {
    RunOptions options;
    options.args = {"--get", kind};
    options.env = {"DEB_BUILD_MAINT_OPTIONS=hardening=+all"};
    return Words(RunProgram("/usr/bin/dpkg-buildflags", options).out);
  };
  int checked = 0;
  for (const char* kind : {"CPPFLAGS", "CXXFLAGS"}) {
    for (const std::string& flag : flags(kind)) {
      if (flag == "-g" || flag.rfind("-O", 0) == 0 || flag.rfind("-ffile-prefix-map=", 0) == 0) {
        continue;
      }
      if (flag.rfind("-D_FORTIFY_SOURCE=", 0) == 0 && std::string(KVL71_BUILD_TYPE) == "Debug") {
        EXPECT_EQ(main_command.find(" -D_FORTIFY_SOURCE="), std::string::npos) << main_command;
        continue;
      }
      EXPECT_NE(main_command.find(" " + flag + " "), std::string::npos) << flag << main_command;
      ++checked;
    }
  }
  EXPECT_GE(checked, 4);
  const std::string ninja = ReadFile(build + "/build.ninja");
  const std::size_t link = ninja.find("build kvl71:");
  ASSERT_NE(link, std::string::npos);
  const std::string link_rule = ninja.substr(link, ninja.find("\n\n", link) - link);
  for (const std::string& flag : flags("LDFLAGS")) {
    EXPECT_NE(link_rule.find(flag), std::string::npos) << flag << link_rule;
  }
}

}  // namespace
