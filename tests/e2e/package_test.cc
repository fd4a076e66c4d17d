// The Debian package, built once with dpkg-buildpackage (scripts/build-deb,
// as make deb builds it) into a temporary folder: its control fields, its
// files under /usr, the unpacked programs at work and built with Debian's
// hardening, the documentation and examples it carries, its systemd units
// as systemd-analyze judges them, lintian's verdict, and the package
// installed, an instance enabled and the package purged in a scratch root.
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
    const RunResult build = Tool("/bin/sh", {kSource + "/scripts/build-deb", out_->path()},
                                 {"DEB_BUILD_OPTIONS=parallel=4"});
    built_ = build.exit_status == 0;
    build_log_ = build.out + build.err;
    deb_ = *out_ / ("kvl71_" + std::string(KVL71_VERSION) + "_amd64.deb");
    root_ = *out_ / "root";
    if (built_) built_ = Tool("/usr/bin/dpkg-deb", {"-x", deb_, root_}).exit_status == 0;
  }
  static void TearDownTestSuite() {
    delete out_;
    out_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(built_ && FileExists(deb_)) << build_log_; }

  static TempDir* out_;
  static bool built_;
  static std::string build_log_;  // what dpkg-buildpackage said, commands and all
  static std::string deb_;
  static std::string root_;  // the package unpacked
};

TempDir* Package::out_ = nullptr;
bool Package::built_ = false;
std::string Package::build_log_;
std::string Package::deb_;
std::string Package::root_;

// The control fields, the files, the unpacked programs at work, and the
// documentation: the manual pages, the changelog, the sysop's README (not
// the developers') and the example collection as the sources have them,
// with the cron example beside it, and the copyright file in the machine-readable
// format with the MIT licence whole (every line of LICENSE after its title,
// indented, an empty line as " .").
TEST_F(Package, FieldsFilesProgramsAndDocumentation) {
  const RunResult info = Tool("/usr/bin/dpkg-deb", {"--info", deb_});
  ASSERT_EQ(info.exit_status, 0) << info.err;
  for (const std::string& field : std::vector<std::string>{
           "Package: kvl71", "Version: " + std::string(KVL71_VERSION),
           "Maintainer: kvl71 developers <kvl71@example.org>\n", "Section: utils", "Depends: libc6",
           "Description: header files for numbered"}) {
    EXPECT_NE(info.out.find(" " + field), std::string::npos) << field << "\n" << info.out;
  }

  const RunResult contents = Tool("/usr/bin/dpkg-deb", {"--contents", deb_});
  ASSERT_EQ(contents.exit_status, 0) << contents.err;
  for (const char* file :
       {" ./usr/bin/kvl71\n", " ./usr/bin/hedview\n", " ./usr/share/man/man1/kvl71.1.gz\n",
        " ./usr/share/man/man1/hedview.1.gz\n", " ./usr/share/doc/kvl71/copyright\n",
        " ./usr/share/doc/kvl71/changelog.gz\n", " ./usr/share/doc/kvl71/README.md\n",
        " ./usr/share/doc/kvl71/examples/KVL.CFG\n", " ./usr/share/doc/kvl71/examples/LISTS/DIR1\n",
        " ./usr/lib/systemd/system/kvl71@.service\n", " ./usr/lib/systemd/system/kvl71@.timer\n",
        " ./usr/lib/systemd/user/kvl71@.service\n", " ./usr/lib/systemd/user/kvl71@.timer\n",
        " ./usr/share/doc/kvl71/examples/cron.d/kvl71\n"}) {
    EXPECT_NE(contents.out.find(file), std::string::npos) << file << contents.out;
  }
  EXPECT_NE(contents.out.find("root/root"), std::string::npos);

  ExpectExampleCollectionRuns(root_ + "/usr/bin");
  // The page in the package is the manual page, gzipped.
  const RunResult page = RunShell("gzip -dc " + root_ + "/usr/share/man/man1/kvl71.1.gz");
  EXPECT_EQ(page.out, ReadFile(kSource + "/docs/kvl71.1"));
  const std::string doc = root_ + "/usr/share/doc/kvl71";
  EXPECT_EQ(ReadFile(doc + "/README.md"), ReadFile(kSource + "/packaging/doc/README.md"));
  EXPECT_NE(ReadFile(doc + "/README.md"), ReadFile(kSource + "/README.md"));
  EXPECT_EQ(RunShell("gzip -dc " + doc + "/changelog.gz").out,
            ReadFile(kSource + "/debian/changelog"));
  auto examples = FilesUnder(doc + "/examples");
  const std::pair<std::string, std::string> cron = {"cron.d/kvl71",
                                                    ReadFile(kSource + "/packaging/cron.d/kvl71")};
  EXPECT_EQ(std::count(examples.begin(), examples.end(), cron), 1);
  std::erase(examples, cron);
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
  for (std::string line; std::getline(lines, line);)
    text += line.empty() ? " .\n" : " " + line + "\n";
  EXPECT_NE(copyright.find("\nLicense: MIT\n" + text), std::string::npos) << text;
  EXPECT_EQ(copyright.substr(copyright.size() - text.size()), text);
}

// The programs carry what Debian's hardening flags give: position-independent,
// bound at load time with read-only relocations, stack protector and
// checked glibc functions, and they are stripped; the package's build
// compiles and links them with every one of those flags, whatever build
// type the tests were built with; and lintian, pedantic and with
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

  // The package's own build (ninja -v shows each command) compiles and
  // links kvl71 with every flag dpkg-buildflags gives for hardening=+all;
  // the prefix map names the copy of the tree, so it is left out.
  const std::size_t main_end = build_log_.find(" -c " + out_->path() + "/kvl71-" +
                                               std::string(KVL71_VERSION) + "/src/main.cc\n");
  ASSERT_NE(main_end, std::string::npos) << build_log_;
  const std::size_t main_start = build_log_.rfind('\n', main_end);
  const std::string main_command = build_log_.substr(main_start, main_end - main_start) + " ";
  const std::vector<std::string> hardening = {"DEB_BUILD_MAINT_OPTIONS=hardening=+all"};
  for (const char* flags : {"CPPFLAGS", "CXXFLAGS"}) {
    for (const std::string& flag :
         Words(Tool("/usr/bin/dpkg-buildflags", {"--get", flags}, hardening).out)) {
      if (flag.rfind("-ffile-prefix-map=", 0) == 0) continue;
      EXPECT_NE(main_command.find(" " + flag + " "), std::string::npos) << flag << main_command;
    }
  }
  const std::size_t link_end = build_log_.find(" -o kvl71 ");
  ASSERT_NE(link_end, std::string::npos) << build_log_;
  const std::string link_command = build_log_.substr(build_log_.rfind('\n', link_end),
                                                     link_end - build_log_.rfind('\n', link_end));
  for (const std::string& flag :
       Words(Tool("/usr/bin/dpkg-buildflags", {"--get", "LDFLAGS"}, hardening).out)) {
    EXPECT_NE(link_command.find(flag), std::string::npos) << flag << link_command;
  }

  const RunResult lintian =
      Tool("/usr/bin/lintian", {"--pedantic", "-I", "-E", "--tag-display-limit", "0", deb_});
  const std::string said = lintian.out + lintian.err;
  for (const char* tag : {"E: ", "W: ", "hardening-", "unstripped", "unneeded-section"}) {
    EXPECT_EQ(said.find(tag), std::string::npos) << tag << "\n" << said;
  }
  EXPECT_EQ(lintian.exit_status, 0) << said;
}

// The shell step a unit runs after every run, as systemd hands it to the
// shell: "$$" is "$", "%%" is "%", "\\" is "\".
std::string StopPostScript(const std::string& unit) {
  const std::string key = "\nExecStopPost=/bin/sh -c '";
  const std::size_t post = unit.find(key);
  if (post == std::string::npos) return "";
  const std::size_t start = post + key.size();
  const std::string quoted = unit.substr(start, unit.find("'\n", start) - start);
  std::string script;
  for (std::size_t at = 0; at < quoted.size(); ++at) {
    const bool pair = at + 1 < quoted.size() && quoted[at + 1] == quoted[at];
    if (pair && (quoted[at] == '$' || quoted[at] == '%' || quoted[at] == '\\')) ++at;
    script += quoted[at];
  }
  return script;
}

// Both units, system and user: the run in the collection, bounded in time,
// and after every run the quiet check, whose lines reach the journal at
// priority warning (<4>) when it finds warnings alone and err (<3>) when it
// finds problems, and nothing when it finds nothing. A stand-in kvl71
// records how it is called and answers as the check would.
TEST_F(Package, UnitsRunTheQuietCheckAfterEveryRun) {
  for (const char* dir : {"system", "user"}) {
    SCOPED_TRACE(dir);
    const std::string service = ReadFile(root_ + "/usr/lib/systemd/" + dir + "/kvl71@.service");
    for (const char* line :
         {"\nType=oneshot\n", "\nWorkingDirectory=%f\n", "\nStandardInput=null\n",
          "\nExecStart=/usr/bin/kvl71\n", "\nTimeoutStartSec=1h\n", "\nUMask=0022\n",
          "\nSyslogIdentifier=kvl71\n", "\nNoNewPrivileges=yes\n",
          "\nSystemCallFilter=@system-service\n"}) {
      EXPECT_NE(service.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(service.find("\nUser="), std::string::npos);
    const std::string timer = ReadFile(root_ + "/usr/lib/systemd/" + dir + "/kvl71@.timer");
    for (const char* line :
         {"\nOnCalendar=daily\n", "\nPersistent=true\n", "\nWantedBy=timers.target\n"}) {
      EXPECT_NE(timer.find(line), std::string::npos) << line;
    }

    std::string script = StopPostScript(service);
    ASSERT_NE(script, "");
    TempDir collection;
    const std::string stand_in = collection / "kvl71";
    WriteScript(stand_in,
                "echo \"$PWD $*\" >>called\n"
                "[ \"$(cat status)\" = 0 ] || printf 'line one\\nline two \\\\n 100%%\\n'\n"
                "exit \"$(cat status)\"\n");
    for (std::size_t at; (at = script.find("/usr/bin/kvl71")) != std::string::npos;) {
      script.replace(at, std::string("/usr/bin/kvl71").size(), stand_in);
    }
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0", ""},
        {"1", "<4>line one\n<4>line two \\n 100%\n"},
        {"53", "<3>line one\n<3>line two \\n 100%\n"},
        {"75", "<3>line one\n<3>line two \\n 100%\n"}};
    for (const auto& [status, said] : cases) {
      SCOPED_TRACE(status);
      WriteFile(collection / "status", status);
      for (const char* result : {"success", "exit-code"}) {
        RunOptions post_step;
        post_step.cwd = collection.path();
        post_step.env = {std::string("SERVICE_RESULT=") + result};
        const RunResult step = RunShell(script, post_step);
        EXPECT_EQ(step.out, said);
        EXPECT_EQ(step.err, "");
        EXPECT_EQ(step.exit_status, 0);
      }
    }
    std::string calls;
    for (std::size_t i = 0; i < 2 * cases.size(); ++i)
      calls += collection.path() + " --check --quiet\n";
    EXPECT_EQ(ReadFile(collection / "called"), calls);
  }
}

// A root of its own for systemd, so that the package's stays as it was
// unpacked: the package, the system's units (for sysinit.target and its
// kind) beside its own, and the shell the step after the run runs.
class UnitRoot {
 public:
  explicit UnitRoot(const std::string& package_root) {
    namespace fs = std::filesystem;
    fs::copy(package_root, root_.path(),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::copy("/usr/lib/systemd/system", units(),
             fs::copy_options::recursive | fs::copy_options::skip_existing |
                 fs::copy_options::copy_symlinks);
    fs::copy_file("/bin/sh", root_ / "usr/bin/sh", fs::copy_options::overwrite_existing);
    if (!FileExists(root_ / "bin")) fs::create_directory_symlink("usr/bin", root_ / "bin");
  }
  const std::string& path() const { return root_.path(); }
  std::string operator/(const std::string& relative) const { return root_ / relative; }
  std::string units() const { return root_ / "usr/lib/systemd/system"; }

 private:
  TempDir root_;
};

// systemd-analyze verify on the template units with an instance, in a root
// that holds the package and the system's own units: no complaint at all,
// for the system units and for the user units read as unit files.
TEST_F(Package, SystemdUnitsVerifyWithAnInstance) {
  UnitRoot root(root_);
  const std::string instance = Tool("/usr/bin/systemd-escape", {"--path", "/srv/lists"}).out;
  ASSERT_EQ(instance, "srv-lists\n");
  // Documentation=man:kvl71(1) is looked up with man, in the package's pages.
  const std::vector<std::string> manpath = {"MANPATH=" + root / "usr/share/man"};
  const std::string user = root / "usr/lib/systemd/user";
  const RunResult verify =
      Tool("/usr/bin/systemd-analyze",
           {"verify", "--root=" + root.path(), root.units() + "/kvl71@srv-lists.service",
            root.units() + "/kvl71@srv-lists.timer", user + "/kvl71@home-sysop-lists.service"},
           manpath);
  EXPECT_EQ(verify.exit_status, 0);
  EXPECT_EQ(verify.out + verify.err, "");

  // It does complain: without the program the unit names.
  std::filesystem::remove(root / "usr/bin/kvl71");
  const RunResult missing =
      Tool("/usr/bin/systemd-analyze",
           {"verify", "--root=" + root.path(), root.units() + "/kvl71@srv-lists.service"}, manpath);
  EXPECT_NE(missing.err.find("/usr/bin/kvl71 is not executable"), std::string::npos) << missing.err;
}

// The system unit runs as root but is confined to its collection: it may
// write the folder %f alone (the collection is bound back into the empty
// /home when it lies there), keeps only the capability to write a folder
// another user owns, and systemd-analyze rates its exposure at most 1.5.
TEST_F(Package, SystemUnitIsConfined) {
  UnitRoot root(root_);
  const std::string service = ReadFile(root.units() + "/kvl71@.service");
  for (const char* line :
       {"\nProtectSystem=strict\n", "\nReadWritePaths=%f\n", "\nProtectHome=tmpfs\n",
        "\nBindPaths=%f\n", "\nCapabilityBoundingSet=CAP_DAC_OVERRIDE\n", "\nPrivateNetwork=yes\n",
        "\nRestrictAddressFamilies=none\n", "\nPrivateTmp=yes\n", "\nPrivateDevices=yes\n",
        "\nSystemCallArchitectures=native\n"}) {
    EXPECT_NE(service.find(line), std::string::npos) << line;
  }
  const auto exposure = [&] {
    const RunResult security =
        Tool("/usr/bin/systemd-analyze", {"security", "--offline=yes", "--root=" + root.path(),
                                          "--threshold=15", "kvl71@srv-lists.service"});
    const std::string key = "Overall exposure level for kvl71@srv-lists.service: ";
    const std::size_t at = security.out.find(key);
    return std::make_pair(security.exit_status, at == std::string::npos
                                                    ? std::string("none")
                                                    : security.out.substr(at + key.size(), 3));
  };
  const auto [status, level] = exposure();
  EXPECT_EQ(status, 0) << level;
  EXPECT_LE(std::stod(level), 1.5) << level;

  // The same rating of a unit without its sandbox is far above.
  std::string open = service.substr(0, service.find("\nCapabilityBoundingSet="));
  WriteFile(root.units() + "/kvl71@.service", open + "\n");
  const auto [open_status, open_level] = exposure();
  EXPECT_NE(open_status, 0);
  EXPECT_GT(std::stod(open_level), 9.0) << open_level;
}

// dpkg into a scratch root, its maintainer scripts run outside it with
// DPKG_ROOT naming it: the package enables nothing; an instance of the
// system timer and one of the user timer enabled as the sysop enables
// them, and a timer's time stamp, are all gone after a purge, with no
// link left that points at nothing.
TEST_F(Package, InstallEnableAndPurgeLeaveNoLink) {
  TempDir root;
  for (const char* folder : {"var/lib/dpkg/info", "var/lib/dpkg/updates", "var/lib/dpkg/triggers",
                             "var/lib/systemd/timers", "etc/systemd/system", "etc/systemd/user"}) {
    std::filesystem::create_directories(root / folder);
  }
  WriteFile(root / "var/lib/dpkg/status", "");
  WriteFile(root / "var/lib/dpkg/available", "");
  const auto dpkg = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--root=" + root.path(), "--force-script-chrootless",
                               "--force-depends", "--log=/dev/null"});
    return Tool("/usr/bin/dpkg", args);
  };
  const auto links = [&] {
    return RunShell("cd " + root.path() + " && find etc var/lib/systemd -name '*kvl71*' | sort")
        .out;
  };
  const RunResult install = dpkg({"-i", deb_});
  ASSERT_EQ(install.exit_status, 0) << install.out << install.err;
  EXPECT_TRUE(FileExists(root / "usr/bin/kvl71"));
  EXPECT_EQ(links(), "");

  const RunResult system =
      Tool("/usr/bin/systemctl", {"--root=" + root.path(), "enable", "kvl71@srv-lists.timer"});
  EXPECT_EQ(system.exit_status, 0) << system.err;
  const RunResult global = Tool("/usr/bin/systemctl", {"--root=" + root.path(), "--global",
                                                       "enable", "kvl71@home-sysop-lists.timer"});
  EXPECT_EQ(global.exit_status, 0) << global.err;
  WriteFile(root / "var/lib/systemd/timers/stamp-kvl71@srv-lists.timer", "");
  EXPECT_EQ(links(),
            "etc/systemd/system/timers.target.wants/kvl71@srv-lists.timer\n"
            "etc/systemd/user/timers.target.wants/kvl71@home-sysop-lists.timer\n"
            "var/lib/systemd/timers/stamp-kvl71@srv-lists.timer\n");

  const RunResult purge = dpkg({"-P", "kvl71"});
  ASSERT_EQ(purge.exit_status, 0) << purge.out << purge.err;
  EXPECT_FALSE(FileExists(root / "usr/bin/kvl71"));
  EXPECT_EQ(links(), "");
  EXPECT_EQ(RunShell("find " + root.path() + " -xtype l").out, "");
}

}  // namespace
