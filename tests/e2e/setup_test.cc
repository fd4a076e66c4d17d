// The set-up: scripts/install-deps asks apt-get for what its mode needs (the
// demo's packages alone, or those and the tests'), and the programs build
// and the demo runs without GoogleTest, which only the tests need.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/child.h"

namespace {

using namespace testsupport;

const std::string kSource = KVL71_SOURCE_DIR;
const std::vector<std::string> kDemoPackages = {"cmake", "ninja-build", "g++", "make",
                                                "libncurses-dev"};

// The packages install-deps asks apt-get for in `mode` on a machine that has
// none of them: dpkg-query knows nothing, apt-get records what it is asked.
std::vector<std::string> PackagesAskedFor(const std::string& mode) {
  TempDir bin;
  WriteScript(bin / "dpkg-query", "exit 1\n");
  WriteScript(bin / "id", "echo 0\n");
  WriteScript(bin / "apt-get", "echo \"$*\" >>" + bin / "asked" + "\n");
  const RunResult run = RunShell("PATH=" + bin.path() + ":/usr/bin:/bin sh " + kSource +
                                 "/scripts/install-deps " + mode);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  const std::string asked = FileExists(bin / "asked") ? ReadFile(bin / "asked") : "";
  const std::string install = "install -y -q --no-install-recommends ";
  const std::size_t at = asked.find(install);
  EXPECT_EQ(asked.rfind("update -q\n", 0), 0u) << asked;
  if (at == std::string::npos) return {};
  return Words(asked.substr(at + install.size()));
}

TEST(Setup, InstallDepsAsksForTheDemosPackagesOrForEverything) {
  EXPECT_EQ(PackagesAskedFor("demo"), kDemoPackages);
  const std::vector<std::string> everything = PackagesAskedFor("test");
  EXPECT_EQ(PackagesAskedFor(""), everything);
  for (const std::string& package : kDemoPackages) {
    EXPECT_NE(std::find(everything.begin(), everything.end(), package), everything.end())
        << package;
  }
  for (const char* package : {"libgtest-dev", "libgmock-dev", "tmux", "faketime", "lintian",
                              "systemd", "dpkg-dev", "man-db"}) {
    EXPECT_NE(std::find(everything.begin(), everything.end(), package), everything.end())
        << package;
  }
  EXPECT_EQ(RunShell("sh " + kSource + "/scripts/install-deps everything").exit_status, 2);
}

// `make demo` in a fresh build folder where GoogleTest cannot be found
// builds the two programs and runs the demo; a build that asks for no tests
// configures without it, and one that asks for them cannot.
TEST(Setup, DemoAndAProgramsOnlyBuildNeedNoGoogleTest) {
  TempDir build;
  const std::string no_gtest = "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON";
  RunOptions in_source;
  in_source.cwd = kSource;
  const RunResult demo =
      RunShell("unset MAKEFLAGS MFLAGS MAKELEVEL; make demo BUILD=" + build.path() +
                   "/demo CMAKE_FLAGS=" + no_gtest,
               in_source);
  EXPECT_EQ(demo.exit_status, 0) << demo.out << demo.err;
  EXPECT_NE(demo.out.find("GoogleTest not found: the tests are not built"), std::string::npos);
  EXPECT_NE(demo.out.find("== exit status 0"), std::string::npos) << demo.out;
  EXPECT_FALSE(FileExists(build / "demo/kvl71_unit_tests"));

  const std::string configure = "cmake -S " + kSource + " -G Ninja " + no_gtest + " -B ";
  const RunResult off = RunShell(configure + build / "off -DBUILD_TESTING=OFF");
  EXPECT_EQ(off.exit_status, 0) << off.out << off.err;
  EXPECT_EQ(ReadFile(build / "off/build.ninja").find("kvl71_e2e_tests"), std::string::npos);
  EXPECT_NE(RunShell(configure + build / "on -DBUILD_TESTING=ON").exit_status, 0);
}

}  // namespace
