// A disk that fills while the header of a later listing is written: the
// headers before it stay complete and untouched. The run waits for its second
// listing, a named pipe, while the test lowers its file-size limit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/child.h"
#include "support/collection.h"
#include "support/report.h"

namespace {

using namespace testsupport;

const std::vector<std::string>& kListing = SampleListing();

// The exact size matters: a missing or partly written header gives false, so a caller can poll
// this until all 750 bytes are there.
bool HeaderComplete(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && st.st_size == 750;
}

TEST(DiskFull, LaterHeaderFillsTheDiskAndEarlierOnesStayComplete) {
  // An undisturbed run under the same fixed clock supplies the bytes that the cut-short runs are
  // compared with.
  TempDir reference;
  WriteFile(reference / "KVL.CFG", SampleConfig({"One", "Two", "Three"}, ""));
  for (const char* name : {"DIR1", "DIR2", "DIR3"})
    WriteFile(reference / name, CrLfLines(kListing));
  RunOptions reference_run;
  reference_run.cwd = reference.path();
  reference_run.faketime = "1994-03-15 12:00:00";
  ASSERT_EQ(RunKvl71(reference_run).exit_status, 0);
  const std::string header1 = ReadFile(reference / "DIR1.HED");
  const std::string header2 = ReadFile(reference / "DIR2.HED");

  // Each limit is below 750, so header 2 cannot fit, and above the 17 bytes of COUNT, so COUNT
  // can.
  for (long limit : {200L, 511L, 512L, 513L, 700L, 749L}) {
    SCOPED_TRACE("file size limit " + std::to_string(limit) + " from listing 2 on");
    TempDir dir;
    WriteFile(dir / "KVL.CFG", SampleConfig({"One", "Two", "Three"}, ""));
    WriteFile(dir / "DIR1", CrLfLines(kListing));
    WriteFile(dir / "DIR3", CrLfLines(kListing));
    ASSERT_EQ(::mkfifo((dir / "DIR2").c_str(), 0666), 0);
    RunOptions options;
    options.cwd = dir.path();
    options.faketime = "1994-03-15 12:00:00";
    TempDir capture;
    const StartedProgram run = StartProgram(Kvl71Binary(), options, capture);
    // Polls every 10 ms for about 10 seconds at most. Lowering the limit before header 1 is
    // complete could cut that header too.
    for (int i = 0; i < 1000 && !HeaderComplete(dir / "DIR1.HED"); ++i) usleep(10000);
    ASSERT_TRUE(HeaderComplete(dir / "DIR1.HED"));
    struct rlimit lowered;
    lowered.rlim_cur = lowered.rlim_max = static_cast<rlim_t>(limit);
    ASSERT_EQ(::prlimit(run.pid, RLIMIT_FSIZE, &lowered, nullptr), 0);
    // Opening the pipe for writing waits for a reader, and the listing goes in only after the
    // limit is lowered, so header 2 is written under it.
    WriteFile(dir / "DIR2", CrLfLines(kListing));
    const RunResult result = FinishProgram(run);

    // Crossing RLIMIT_FSIZE raises SIGXFSZ, which by default kills the process; the run must
    // report the error and exit instead.
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_status, 61);
    const std::string progress =
        "Creating & Updating  DIR1.HED\r\nCreating & Updating  DIR2.HED\r\n";
    EXPECT_TRUE(IsReportAfter(result.out, progress, "Disk full"));
    EXPECT_EQ(ReadFile(dir / "DIR1.HED"), header1);
    // With limit 200, for example, exactly the first 200 bytes of the reference header remain.
    EXPECT_EQ(ReadFile(dir / "DIR2.HED"), header2.substr(0, static_cast<std::size_t>(limit)));
    EXPECT_EQ(ReadFile(dir / "COUNT"), "     2\r\n    126\r\n");
    EXPECT_FALSE(FileExists(dir / "DIR3.HED"));
  }
}

}  // namespace
