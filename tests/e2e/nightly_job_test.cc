// The nightly job as the package documents it: the cron example, which
// prints only when there is something to say; a collection switched from
// root's runs to its owner's with the chown the manual page gives; and a
// root run confined as the system unit confines it (bubblewrap standing in
// for systemd: a read-only root but the collection, no network, and the
// unit's capabilities alone).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/example_collection.h"
#include "support/limits.h"

namespace {

using namespace testsupport;

const std::string kSource = KVL71_SOURCE_DIR;

// A copy of the example collection in `folder`, owned by `uid` and its group.
void ExampleCollection(const std::string& folder, uid_t uid) {
  CopyExampleCollection(folder);
  RunShell("chown -R " + std::to_string(uid) + ":" + std::to_string(uid) + " " + folder);
}

// The command of the example's one job: the line after its five time
// fields and its user.
std::string CronCommand() {
  const std::string file = ReadFile(kSource + "/packaging/cron.d/kvl71");
  const std::size_t job = file.rfind("\n0 2 * * * lists ");
  if (job == std::string::npos) return "";
  const std::size_t start = job + std::string("\n0 2 * * * lists ").size();
  return file.substr(start, file.find('\n', start) - start);
}

// The job prints nothing for a clean collection, the check's warning for a
// listing with LF line ends, and a failed run's status and the check's
// problem when a listing is missing, so that cron mails only then.
TEST(NightlyJob, CronExamplePrintsOnlyWhatNeedsSaying) {
  std::string command = CronCommand();
  ASSERT_NE(command, "");
  TempDir dir;
  const std::string collection = dir / "lists";
  ExampleCollection(collection, ::getuid());
  for (std::size_t at; (at = command.find("/srv/lists")) != std::string::npos;) {
    command.replace(at, std::string("/srv/lists").size(), collection);
  }
  const std::string bin = std::filesystem::path(Kvl71Binary()).parent_path();
  RunOptions cron;
  cron.env = {"PATH=" + bin + ":/usr/bin:/bin"};
  // The example less the two entries it holds to show the check's warnings.
  for (const auto& [listing, entry] :
       {std::pair<std::string, std::string>{"DIR1", "README\r\n"}, {"DIR2", "NEWGAME.ZIP\r\n"}}) {
    std::string bytes = ReadFile(collection + "/LISTS/" + listing);
    ASSERT_NE(bytes.find(entry), std::string::npos) << listing;
    WriteFile(collection + "/LISTS/" + listing, bytes.erase(bytes.find(entry), entry.size()));
  }
  RunOptions probe;
  probe.cwd = collection;
  probe.args = {"--check"};
  const RunResult checked = RunKvl71(probe);
  ASSERT_EQ(checked.exit_status, 0) << checked.out;

  const RunResult clean = RunShell(command, cron);
  EXPECT_EQ(clean.out + clean.err, "");
  EXPECT_TRUE(FileExists(collection + "/LISTS/DIR3.HED"));

  // Warnings alone: a listing with LF line ends.
  const std::string dir1 = ReadFile(collection + "/LISTS/DIR1");
  WriteFile(collection + "/LISTS/DIR1", "A.ZIP          1 a\nB.ZIP          2 b\n");
  const RunResult warned = RunShell(command, cron);
  EXPECT_NE(warned.out.find("DIR1"), std::string::npos) << warned.out;
  EXPECT_EQ(warned.out.find("exit status"), std::string::npos) << warned.out;
  WriteFile(collection + "/LISTS/DIR1", dir1);

  std::filesystem::remove(collection + "/LISTS/DIR2");
  const RunResult broken = RunShell(command, cron);
  const std::string said = broken.out + broken.err;
  EXPECT_EQ(said.rfind("kvl71 in " + collection + ": exit status 53\n", 0), 0u) << said;
  EXPECT_NE(said.find("DIR2"), std::string::npos) << said;
}

// A root run in a collection that another user owns leaves root's COUNT and
// headers, and the owner's run then ends with 75; after the chown that the
// manual page gives, with the owner and the folder put in, it runs.
TEST(NightlyJob, ChownAsDocumentedHandsTheCollectionToItsOwner) {
  if (!CanBecomeNobody()) GTEST_SKIP() << kNeedsRoot;
  const std::string page = ReadFile(kSource + "/docs/kvl71.1");
  ASSERT_NE(page.find("\nchown \\-R lists: /srv/lists\n"), std::string::npos);

  TempDir dir;
  const std::string collection = dir / "lists";
  ExampleCollection(collection, 65534);
  RunOptions root;
  root.cwd = collection;
  EXPECT_EQ(RunKvl71(root).exit_status, 0);
  struct stat count {};
  ASSERT_EQ(::stat((collection + "/COUNT").c_str(), &count), 0);
  EXPECT_EQ(count.st_uid, 0u);

  RunOptions owner = root;
  owner.as_nobody = true;
  const RunResult refused = RunKvl71(owner);
  EXPECT_EQ(refused.exit_status, 75) << refused.out;

  const RunResult chown = RunShell("chown -R nobody: " + collection);  // the page's, filled in
  ASSERT_EQ(chown.exit_status, 0) << chown.err;
  const RunResult runs = RunKvl71(owner);
  EXPECT_EQ(runs.exit_status, 0) << runs.out;
  ASSERT_EQ(::stat((collection + "/COUNT").c_str(), &count), 0);
  EXPECT_EQ(count.st_uid, 65534u);
}

// The capabilities the system unit keeps, as bubblewrap's --cap-add
// arguments.
std::vector<std::string> UnitCapabilities() {
  const std::string unit = ReadFile(kSource + "/packaging/systemd/kvl71@.service");
  const std::string key = "\nCapabilityBoundingSet=";
  const std::size_t at = unit.find(key);
  if (at == std::string::npos) return {};
  std::vector<std::string> args;
  for (const std::string& cap :
       Words(unit.substr(at + key.size(), unit.find('\n', at + key.size()) - at - key.size()))) {
    args.insert(args.end(), {"--cap-add", cap});
  }
  return args;
}

// kvl71 as root in `collection`, under bubblewrap: the whole tree read-only
// but the collection, no network, and of root's capabilities `caps` alone.
RunResult ConfinedRun(const std::string& collection, const std::vector<std::string>& caps) {
  RunOptions options;
  options.cwd = collection;
  options.faketime = "1994-03-15 12:00:00";
  options.args = {"--ro-bind",
                  "/",
                  "/",
                  "--bind",
                  collection,
                  collection,
                  "--dev",
                  "/dev",
                  "--proc",
                  "/proc",
                  "--unshare-net",
                  "--unshare-ipc",
                  "--unshare-pid",
                  "--die-with-parent",
                  "--new-session",
                  "--cap-drop",
                  "ALL"};
  options.args.insert(options.args.end(), caps.begin(), caps.end());
  options.args.insert(options.args.end(), {"--chdir", collection, Kvl71Binary()});
  return RunProgram("/usr/bin/bwrap", options);
}

// Confined so, a root run in a collection that another user owns writes the
// headers an unconfined run writes; without the unit's capability it is
// refused (75); and a configuration whose listings lie outside the
// collection gets no header written there.
TEST(NightlyJob, ConfinedAsTheSystemUnitARootRunWritesItsCollectionAlone) {
  if (!CanBecomeNobody()) GTEST_SKIP() << kNeedsRoot;
  const std::vector<std::string> caps = UnitCapabilities();
  ASSERT_EQ(caps, (std::vector<std::string>{"--cap-add", "CAP_DAC_OVERRIDE"}));
  TempDir dir;
  const std::string collection = dir / "lists";
  ExampleCollection(collection, 65534);
  ASSERT_EQ(::chmod(collection.c_str(), 0755), 0);
  const std::string plain = dir / "plain";
  ExampleCollection(plain, 0);
  RunOptions unconfined;
  unconfined.cwd = plain;
  unconfined.faketime = "1994-03-15 12:00:00";
  ASSERT_EQ(RunKvl71(unconfined).exit_status, 0);

  const RunResult bare = ConfinedRun(collection, {});
  EXPECT_EQ(bare.exit_status, 75) << bare.out << bare.err;
  const RunResult run = ConfinedRun(collection, caps);
  EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
  for (const char* header : {"/LISTS/DIR1.HED", "/LISTS/DIR2.HED", "/LISTS/DIR3.HED"}) {
    EXPECT_EQ(ReadFile(collection + header), ReadFile(plain + header)) << header;
  }

  // The listings in a folder beside the collection, named in full.
  const std::string outside = dir / "out";
  MakeDir(outside);
  for (const char* listing : {"DIR1", "DIR2", "DIR3"}) {
    std::filesystem::copy_file(plain + "/LISTS/" + listing, outside + "/" + listing);
  }
  std::string config = ReadFile(plain + "/KVL.CFG");
  const std::string folder = "LISTS\\\r\n";
  ASSERT_NE(config.find(folder), std::string::npos);
  config.replace(config.find(folder), folder.size(), "C:" + dir.path() + "/out/\r\n");
  for (char& c : config) c = c == '/' ? '\\' : c;
  WriteFile(plain + "/KVL.CFG", config);
  const RunResult refused = ConfinedRun(plain, caps);
  EXPECT_NE(refused.exit_status, 0) << refused.out;
  EXPECT_FALSE(FileExists(outside + "/DIR1.HED"));
  EXPECT_EQ(RunKvl71(unconfined).exit_status, 0);
  EXPECT_TRUE(FileExists(outside + "/DIR1.HED"));
}

}  // namespace
