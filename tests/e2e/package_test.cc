// The Debian package, built once with CPack into a temporary folder: its
// control fields, its files under /usr, the unpacked programs at work and
// built with Debian's hardening, the documentation and examples it carries,
// its systemd units as systemd-analyze judges them, and lintian's verdict.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/example_collection.h"

namespace {

using namespace testsupport;

const std::string kSource = KVL71_SOURCE_DIR;

RunResult Tool(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& env = {}) {
  RunOptions options;
  options.args = args;
  options.env = env;
  return RunProgram(program, options);
}

// Every regular file under `folder`, relative to it, with its content.
std::vector<std::pair<std::string, std::string>> FilesUnder(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    files.emplace_back(std::filesystem::relative(entry.path(), folder).string(),
                       ReadFile(entry.path()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

class Package : public testing::Test {
 protected:
  // The package is built and unpacked once for all the tests of the suite.
  static void SetUpTestSuite() {
    out_ = new TempDir;
    const RunResult cpack =
        Tool("/usr/bin/cpack", {"-G", "DEB", "-B", out_->path(), "--config",
                                std::string(KVL71_BUILD_DIR) + "/CPackConfig.cmake"});
    built_ = cpack.exit_status == 0;
    cpack_output_ = cpack.out + cpack.err;
    deb_ = *out_ / ("kvl71_" + std::string(KVL71_VERSION) + "_amd64.deb");
    root_ = *out_ / "root";
    if (built_) built_ = Tool("/usr/bin/dpkg-deb", {"-x", deb_, root_}).exit_status == 0;
  }
  static void TearDownTestSuite() {
    delete out_;
    out_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(built_ && FileExists(deb_)) << cpack_output_; }

  static TempDir* out_;
  static bool built_;
  static std::string cpack_output_;
  static std::string deb_;
  static std::string root_;  // the package unpacked
};

TempDir* Package::out_ = nullptr;
bool Package::built_ = false;
std::string Package::cpack_output_;
std::string Package::deb_;
std::string Package::root_;

// The control fields, the files, the unpacked programs at work, and the
// documentation: the manual pages, the README and the example collection
// as the sources have them, and the copyright file in the machine-readable
// format with the MIT licence whole (every line of LICENSE after its title,
// indented, an empty line as " .").
TEST_F(Package, FieldsFilesProgramsAndDocumentation) {
  const RunResult info = Tool("/usr/bin/dpkg-deb", {"--info", deb_});
  ASSERT_EQ(info.exit_status, 0) << info.err;
  for (const std::string& field :
       std::vector<std::string>{"Package: kvl71", "Version: " + std::string(KVL71_VERSION),
                                "Maintainer: kvl71 developers <kvl71@example.org>\n",
                                "Section: utils", "Depends: libc6",
                                "Description: header files for numbered"}) {
    EXPECT_NE(info.out.find(" " + field), std::string::npos) << field << "\n" << info.out;
  }

  const RunResult contents = Tool("/usr/bin/dpkg-deb", {"--contents", deb_});
  ASSERT_EQ(contents.exit_status, 0) << contents.err;
  for (const char* file :
       {" ./usr/bin/kvl71\n", " ./usr/bin/hedview\n", " ./usr/share/man/man1/kvl71.1.gz\n",
        " ./usr/share/man/man1/hedview.1.gz\n", " ./usr/share/doc/kvl71/copyright\n",
        " ./usr/share/doc/kvl71/changelog.gz\n", " ./usr/share/doc/kvl71/README.md\n",
        " ./usr/share/doc/kvl71/examples/KVL.CFG\n",
        " ./usr/share/doc/kvl71/examples/LISTS/DIR1\n",
        " ./usr/lib/systemd/system/kvl71@.service\n",
        " ./usr/lib/systemd/system/kvl71@.timer\n"}) {
    EXPECT_NE(contents.out.find(file), std::string::npos) << file << contents.out;
  }
  EXPECT_NE(contents.out.find("root/root"), std::string::npos);

  ExpectExampleCollectionRuns(root_ + "/usr/bin");
  // The page in the package is the manual page, gzipped.
  const RunResult page = RunShell("gzip -dc " + root_ + "/usr/share/man/man1/kvl71.1.gz");
  EXPECT_EQ(page.out, ReadFile(kSource + "/docs/kvl71.1"));
  const std::string doc = root_ + "/usr/share/doc/kvl71";
  EXPECT_EQ(ReadFile(doc + "/README.md"), ReadFile(kSource + "/README.md"));
  const auto examples = FilesUnder(doc + "/examples");
  EXPECT_EQ(examples, FilesUnder(kSource + "/examples"));
  EXPECT_EQ(examples.size(), 4u);

  const std::string copyright = ReadFile(root_ + "/usr/share/doc/kvl71/copyright");
  EXPECT_EQ(copyright.rfind(
                "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
            0u);
  for (const char* line : {"\nFiles: *\n", "\nCopyright: 2026 the kvl71 developers\n",
                           "\nLicense: MIT\n\nLicense: MIT\n"}) {
    EXPECT_NE(copyright.find(line), std::string::npos) << line;
  }
  const std::string license = ReadFile(kSource + "/LICENSE");
  std::istringstream lines(license.substr(license.find("Permission is hereby granted")));
  std::string text;
  for (std::string line; std::getline(lines, line);) text += line.empty() ? " .\n" : " " + line + "\n";
  EXPECT_NE(copyright.find("\nLicense: MIT\n" + text), std::string::npos) << text;
  EXPECT_EQ(copyright.substr(copyright.size() - text.size()), text);
}

// The programs carry what Debian's hardening flags give: position-independent,
// bound at load time with read-only relocations, stack protector and
// checked glibc functions, and they are stripped; this build compiles and
// links them with every one of those flags; and lintian, pedantic and with
// the informational and experimental tags, finds no error, no warning and
// no tag of hardening or of stripping.
TEST_F(Package, HardenedStrippedAndLintianClean) {
  for (const char* program : {"kvl71", "hedview"}) {
    SCOPED_TRACE(program);
    const std::string path = root_ + "/usr/bin/" + program;
    const RunResult header = Tool("/usr/bin/readelf", {"-W", "-h", "-l", "-d", path});
    EXPECT_NE(header.out.find("DYN (Position-Independent Executable file)"), std::string::npos);
    EXPECT_NE(header.out.find("GNU_RELRO"), std::string::npos);
    EXPECT_NE(header.out.find("BIND_NOW"), std::string::npos);
    EXPECT_NE(header.out.find("Flags: NOW PIE"), std::string::npos);
    const RunResult symbols = Tool("/usr/bin/nm", {"-D", path});
    EXPECT_NE(symbols.out.find("__stack_chk_fail"), std::string::npos);
    EXPECT_NE(symbols.out.find("printf_chk"), std::string::npos);
    // Stripped: no symbol table, no compiler comment, no notes beyond the
    // ones the loader reads.
    const RunResult sections = Tool("/usr/bin/readelf", {"-W", "-S", path});
    for (const char* section : {" .symtab ", " .comment ", " .debug_"}) {
      EXPECT_EQ(sections.out.find(section), std::string::npos) << section;
    }
  }

  const std::string commands = ReadFile(std::string(KVL71_BUILD_DIR) + "/compile_commands.json");
  const std::size_t main_end = commands.find(" -c " + kSource + "/src/main.cc\"");
  ASSERT_NE(main_end, std::string::npos);
  const std::size_t main_start = commands.rfind("\"command\"", main_end);
  const std::string main_command = commands.substr(main_start, main_end - main_start) + " ";
  const std::vector<std::string> hardening = {"DEB_BUILD_MAINT_OPTIONS=hardening=+all"};
  for (const char* flags : {"CPPFLAGS", "CXXFLAGS"}) {
    for (const std::string& flag :
         Words(Tool("/usr/bin/dpkg-buildflags", {"--get", flags}, hardening).out)) {
      if (flag == "-g" || flag.rfind("-ffile-prefix-map=", 0) == 0) continue;
      EXPECT_NE(main_command.find(" " + flag + " "), std::string::npos) << flag << main_command;
    }
  }
  const std::string ninja = ReadFile(std::string(KVL71_BUILD_DIR) + "/build.ninja");
  const std::size_t link = ninja.find("build kvl71:");
  ASSERT_NE(link, std::string::npos);
  const std::string link_rule = ninja.substr(link, ninja.find("\n\n", link) - link);
  for (const std::string& flag :
       Words(Tool("/usr/bin/dpkg-buildflags", {"--get", "LDFLAGS"}, hardening).out)) {
    EXPECT_NE(link_rule.find(flag), std::string::npos) << flag << link_rule;
  }

  const RunResult lintian =
      Tool("/usr/bin/lintian", {"--pedantic", "-I", "-E", "--tag-display-limit", "0", deb_});
  const std::string said = lintian.out + lintian.err;
  for (const char* tag : {"E: ", "W: ", "hardening-", "unstripped", "unneeded-section"}) {
    EXPECT_EQ(said.find(tag), std::string::npos) << tag << "\n" << said;
  }
  EXPECT_EQ(lintian.exit_status, 0) << said;
}

// systemd-analyze verify on both template units with an instance, in a root
// that holds the package and the system's own units: no complaint at all.
TEST_F(Package, SystemdUnitsVerifyWithAnInstance) {
  const std::string units = root_ + "/usr/lib/systemd/system";
  const std::string service = ReadFile(units + "/kvl71@.service");
  for (const char* line : {"\nWorkingDirectory=%f\n", "\nStandardInput=null\n",
                           "\nExecStart=/usr/bin/kvl71\n", "/usr/bin/kvl71 --check'\n"}) {
    EXPECT_NE(service.find(line), std::string::npos) << line;
  }
  // The step after the run, as systemd hands it to the shell ($$ is $), with
  // a stand-in kvl71 that records how it is called: after a failed run only,
  // `kvl71 --check` in the collection's folder.
  const std::string post_key = "\nExecStopPost=/bin/sh -c '";
  const std::size_t post = service.find(post_key);
  ASSERT_NE(post, std::string::npos);
  const std::size_t script_start = post + post_key.size();
  std::string script = service.substr(script_start, service.find("'\n", script_start) - script_start);
  for (std::size_t at; (at = script.find("$$")) != std::string::npos;) script.erase(at, 1);
  TempDir collection;
  const std::string stand_in = collection / "kvl71";
  WriteScript(stand_in, "echo \"$PWD $*\" >>called\n");
  for (std::size_t at; (at = script.find("/usr/bin/kvl71")) != std::string::npos;) {
    script.replace(at, std::string("/usr/bin/kvl71").size(), stand_in);
  }
  for (const char* result : {"success", "exit-code"}) {
    RunOptions post_step;
    post_step.cwd = collection.path();
    post_step.env = {std::string("SERVICE_RESULT=") + result};
    RunShell(script, post_step);
  }
  EXPECT_EQ(ReadFile(collection / "called"), collection.path() + " --check\n");

  const std::string timer = ReadFile(units + "/kvl71@.timer");
  for (const char* line : {"\nOnCalendar=daily\n", "\nPersistent=true\n",
                           "\nWantedBy=timers.target\n"}) {
    EXPECT_NE(timer.find(line), std::string::npos) << line;
  }

  // A root of its own, so that the package's stays as it was unpacked: the
  // package, the system's units (for sysinit.target and its kind) beside
  // its own, and the shell the failure step runs.
  namespace fs = std::filesystem;
  TempDir root;
  fs::copy(root_, root.path(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  const std::string root_units = root / "usr/lib/systemd/system";
  fs::copy("/usr/lib/systemd/system", root_units,
           fs::copy_options::recursive | fs::copy_options::skip_existing |
               fs::copy_options::copy_symlinks);
  fs::copy_file("/bin/sh", root / "usr/bin/sh", fs::copy_options::overwrite_existing);
  if (!FileExists(root / "bin")) fs::create_directory_symlink("usr/bin", root / "bin");

  const std::string instance = Tool("/usr/bin/systemd-escape", {"--path", "/srv/lists"}).out;
  ASSERT_EQ(instance, "srv-lists\n");
  // Documentation=man:kvl71(1) is looked up with man, in the package's pages.
  const std::vector<std::string> manpath = {"MANPATH=" + root / "usr/share/man"};
  const RunResult verify =
      Tool("/usr/bin/systemd-analyze",
           {"verify", "--root=" + root.path(), root_units + "/kvl71@srv-lists.service",
            root_units + "/kvl71@srv-lists.timer"},
           manpath);
  EXPECT_EQ(verify.exit_status, 0);
  EXPECT_EQ(verify.out + verify.err, "");

  // It does complain: without the program the unit names.
  fs::remove(root / "usr/bin/kvl71");
  const RunResult missing = Tool(
      "/usr/bin/systemd-analyze",
      {"verify", "--root=" + root.path(), root_units + "/kvl71@srv-lists.service"}, manpath);
  EXPECT_NE(missing.err.find("/usr/bin/kvl71 is not executable"), std::string::npos)
      << missing.err;
}

}  // namespace
