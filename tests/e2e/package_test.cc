// The Debian package, built once with CPack into a temporary folder: its
// control fields, its files under /usr, the unpacked programs at work, and
// lintian's verdict.
#include <gtest/gtest.h>

#include <vector>
#include <string>

#include "support/child.h"
#include "support/example_collection.h"

namespace {

using namespace testsupport;

RunResult Tool(const std::string& program, const std::vector<std::string>& args,
              const std::string& cwd = "") {
  RunOptions options;
  options.args = args;
  options.cwd = cwd;
  return RunProgram(program, options);
}

TEST(Package, DebianPackageHoldsTheProgramsAndPassesLintian) {
  TempDir out;
  const RunResult cpack = Tool("/usr/bin/cpack", {"-G", "DEB", "-B", out.path(), "--config",
                                                 std::string(KVL71_BUILD_DIR) + "/CPackConfig.cmake"});
  ASSERT_EQ(cpack.exit_status, 0) << cpack.out << cpack.err;
  const std::string deb = out / ("kvl71_" + std::string(KVL71_VERSION) + "_amd64.deb");
  ASSERT_TRUE(FileExists(deb)) << cpack.out;

  const RunResult info = Tool("/usr/bin/dpkg-deb", {"--info", deb});
  ASSERT_EQ(info.exit_status, 0) << info.err;
  for (const std::string& field :
       std::vector<std::string>{"Package: kvl71", "Version: " + std::string(KVL71_VERSION), "Maintainer: ",
        "Section: utils", "Depends: libc6", "Description: header files for numbered"}) {
    EXPECT_NE(info.out.find(" " + field), std::string::npos) << field << "\n" << info.out;
  }

  const RunResult contents = Tool("/usr/bin/dpkg-deb", {"--contents", deb});
  ASSERT_EQ(contents.exit_status, 0) << contents.err;
  for (const char* file :
       {" ./usr/bin/kvl71\n", " ./usr/bin/hedview\n", " ./usr/share/man/man1/kvl71.1.gz\n",
        " ./usr/share/man/man1/hedview.1.gz\n", " ./usr/share/doc/kvl71/copyright\n",
        " ./usr/share/doc/kvl71/changelog.gz\n"}) {
    EXPECT_NE(contents.out.find(file), std::string::npos) << file << contents.out;
  }
  EXPECT_NE(contents.out.find("root/root"), std::string::npos);

  const std::string root = out / "root";
  ASSERT_EQ(Tool("/usr/bin/dpkg-deb", {"-x", deb, root}).exit_status, 0);
  ExpectExampleCollectionRuns(root + "/usr/bin");
  // The page in the package is the manual page, gzipped.
  const RunResult page = Tool("/bin/sh", {"-c", "gzip -dc " + root + "/usr/share/man/man1/kvl71.1.gz"});
  EXPECT_EQ(page.out, ReadFile(std::string(KVL71_SOURCE_DIR) + "/docs/kvl71.1"));

  const RunResult lintian = Tool("/usr/bin/lintian", {"--no-tag-display-limit", deb});
  EXPECT_EQ(lintian.out.find("E: "), std::string::npos) << lintian.out;
  EXPECT_EQ(lintian.err.find("E: "), std::string::npos) << lintian.err;
}

}  // namespace
