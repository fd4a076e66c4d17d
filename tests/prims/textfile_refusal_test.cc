// The refusals the opens of the text files meet, injected in-process by a
// file system that refuses one kind of request and passes the others to the
// host: the error each refusal ends the run with at the open for reading,
// the open for writing, the creation and the look-up of a name in another
// letter case, that a refused open sets up no channel, and that a refusal
// never has a file made beside the one it could not reach. (The real
// refusals of the system are proven end to end, by an unprivileged child and
// by strace.)
#include <gtest/gtest.h>

#include <string>

#include "host/file_system.h"
#include "prims/text_space.h"
#include "prims/textfile.h"
#include "support/in_process.h"
#include "support/work_folder.h"

namespace {

using host::FileHandle;
using host::FileOutcome;
using testsupport::EndStatusOf;
using testsupport::WriteFile;

// The requests of the text files, by kind.
enum class Request { kRead, kWrite, kCreate, kLookUp };

// Refuses every request of one kind with one outcome; passes the rest to the
// real file system.
class RefusingFileSystem final : public host::FileSystem {
 public:
  RefusingFileSystem(Request refused, FileOutcome outcome) : refused_(refused), outcome_(outcome) {}

  FileOutcome OpenForReading(const std::string& path, FileHandle* handle) override {
    if (refused_ == Request::kRead) return outcome_;
    return host::RealFileSystem().OpenForReading(path, handle);
  }
  FileOutcome OpenForWriting(const std::string& path, FileHandle* handle) override {
    if (refused_ == Request::kWrite) return outcome_;
    return host::RealFileSystem().OpenForWriting(path, handle);
  }
  FileOutcome CreateForWriting(const std::string& path, FileHandle* handle) override {
    if (refused_ == Request::kCreate) return outcome_;
    return host::RealFileSystem().CreateForWriting(path, handle);
  }
  FileOutcome LookUpEntry(const std::string& folder, std::string_view name,
                          std::string* found) override {
    if (refused_ == Request::kLookUp) return outcome_;
    return host::RealFileSystem().LookUpEntry(folder, name, found);
  }

 private:
  Request refused_;
  FileOutcome outcome_;
};

using TextFileRefusalTest = testsupport::WorkFolderTest;

TEST_F(TextFileRefusalTest, EachRefusalOfAnOpenEndsTheRunWithItsErrorAndMakesNoFile) {
  WriteFile(PathOf("DIR1"), "A\r\n");
  WriteFile(PathOf("dir1.hed"), "old header");
  struct Case {
    const char* what;
    Request refused;
    FileOutcome outcome;
    bool output;
    const char* name;
    int status;
  };
  const Case cases[] = {
      {"listing unreadable", Request::kRead, FileOutcome::kAccessDenied, false, "DIR1", 75},
      {"listing locked", Request::kRead, FileOutcome::kSharing, false, "DIR1", 70},
      {"listing on a failing device", Request::kRead, FileOutcome::kDeviceFailure, false, "DIR1",
       57},
      {"no handle for the listing", Request::kRead, FileOutcome::kNoHandle, false, "DIR1", 53},
      {"COUNT read-only", Request::kWrite, FileOutcome::kAccessDenied, true, "COUNT", 75},
      {"COUNT on a read-only medium", Request::kWrite, FileOutcome::kWriteProtected, true, "COUNT",
       70},
      {"COUNT may not be created", Request::kCreate, FileOutcome::kAccessDenied, true, "COUNT", 75},
      {"no room for COUNT", Request::kCreate, FileOutcome::kNoRoom, true, "COUNT", 67},
      {"no handle for COUNT", Request::kCreate, FileOutcome::kNoHandle, true, "COUNT", 67},
      {"folder of the header unreadable", Request::kLookUp, FileOutcome::kAccessDenied, true,
       "DIR1.HED", 75},
      {"folder of the header vanished", Request::kLookUp, FileOutcome::kNoFolder, true, "DIR1.HED",
       76},
      {"folder of the header on a failing device", Request::kLookUp, FileOutcome::kDeviceFailure,
       true, "DIR1.HED", 57},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RefusingFileSystem files(c.refused, c.outcome);
    const int status = EndStatusOf([&] {
      if (c.output) {
        OpenForOutput(files, 1, c.name);
      } else {
        OpenForInput(files, 1, c.name);
      }
    });
    EXPECT_EQ(status, c.status);
    // No channel is left open: the channel number is free again.
    EXPECT_EQ(EndStatusOf([] {
                OpenForInput(1, "DIR1");
                CloseChannel(1);
              }),
              -1);
    EXPECT_FALSE(testsupport::FileExists(PathOf("COUNT")));
    EXPECT_FALSE(testsupport::FileExists(PathOf("DIR1.HED")));
    EXPECT_EQ(testsupport::ReadFile(PathOf("dir1.hed")), "old header");
  }
}

// A file system that gives no handle for an open it allows (a look) sets up
// no channel: the number stays free, and the text space its buffer took is
// given back.
TEST_F(TextFileRefusalTest, AnOpenThatOnlyLookedSetsUpNoChannel) {
  WriteFile(PathOf("DIR1"), "A\r\n");
  host::LookOnlyFileSystem look;
  const std::size_t in_use = TextSpaceInUse();
  EXPECT_EQ(EndStatusOf([&] {
              OpenForInput(look, 1, "DIR1");
              OpenForOutput(look, 1, "DIR1.HED");
            }),
            -1);
  EXPECT_EQ(TextSpaceInUse(), in_use);
  EXPECT_EQ(look.LastRequest().path, PathOf("DIR1.HED"));
  EXPECT_FALSE(testsupport::FileExists(PathOf("DIR1.HED")));
  EXPECT_EQ(EndStatusOf([] { (void)AtEndOfFile(1); }), 52) << "channel 1 is not open";
}

}  // namespace
