// `cmake --install` into a temporary prefix: the programs and their manual
// pages land where they belong, and the installed programs work and are
// hardened.
#include <gtest/gtest.h>

#include <string>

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
  EXPECT_EQ(RunProgram(prefix / "bin/kvl71", version).out.rfind(
                std::string("kvl71 ") + KVL71_VERSION + "\nCopyright (c) 2026 the kvl71 developers\n", 0),
            0u);
}

}  // namespace
