// The nightly job as the package documents it: the cron example, which
// prints only when there is something to say, and a collection switched
// from root's runs to its owner's with the chown the manual page gives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/child.h"
#include "support/limits.h"

namespace {

using namespace testsupport;

const std::string kSource = KVL71_SOURCE_DIR;

// A copy of the example collection in `folder`, owned by `uid` and its group.
void ExampleCollection(const std::string& folder, uid_t uid) {
  std::filesystem::copy(kSource + "/examples", folder, std::filesystem::copy_options::recursive);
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

// The job prints nothing for a clean collection, and a failed run's status
// and the check's problem when a listing is missing, so that cron mails
// only then.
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
  RunOptions probe;
  probe.cwd = collection;
  probe.args = {"--check", "--quiet"};
  if (RunKvl71(probe).err.find("--quiet") != std::string::npos) {
    GTEST_SKIP() << "this kvl71 has no --check --quiet yet";
  }

  const RunResult clean = RunShell(command, cron);
  EXPECT_EQ(clean.out + clean.err, "");
  EXPECT_TRUE(FileExists(collection + "/LISTS/DIR3.HED"));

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
  ASSERT_NE(page.find("\nchown \\-R lists: /srv/files\n"), std::string::npos);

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

}  // namespace
