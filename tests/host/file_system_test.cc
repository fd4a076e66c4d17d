// The file system seam: the look-only file system answers each open as the
// real one then does, from the entry's status, changes nothing, and keeps
// what it met; where a file is written it refuses links and FIFOs and names
// a link's target. With stand-ins it reads regular files and writes into
// anonymous files in memory, which a later read of the path gives back.
#include "host/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <tuple>

#include "support/child.h"

namespace {

using host::FileHandle;
using host::FileOutcome;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

using Open = FileOutcome (host::FileSystem::*)(const std::string&, FileHandle*);
constexpr Open kRead = &host::FileSystem::OpenForReading;
constexpr Open kWrite = &host::FileSystem::OpenForWriting;
constexpr Open kCreate = &host::FileSystem::CreateForWriting;

// A look answers each open as the open itself then does, and changes
// nothing; the request keeps the path, the kind of entry and the reason.
TEST(FileSystem, LookingAnswersAsTheOpenDoesAndChangesNothing) {
  TempDir dir;
  WriteFile(dir / "file", "content");
  testsupport::MakeDir(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  struct Case {
    const char* what;
    Open open;
    std::string path;
    host::EntryKind kind;
  };
  const Case cases[] = {
      {"read a file", kRead, dir / "file", host::EntryKind::kRegular},
      {"read a folder", kRead, dir / "folder", host::EntryKind::kFolder},
      {"read a missing file", kRead, dir / "none", host::EntryKind::kNone},
      {"read in a missing folder", kRead, dir / "none/file", host::EntryKind::kNone},
      {"read below a file", kRead, dir / "file/x", host::EntryKind::kNone},
      {"write a file", kWrite, dir / "file", host::EntryKind::kRegular},
      {"write a folder", kWrite, dir / "folder", host::EntryKind::kFolder},
      {"write a missing file", kWrite, dir / "none", host::EntryKind::kNone},
      {"create a file", kCreate, dir / "new", host::EntryKind::kNone},
      {"create in a missing folder", kCreate, dir / "none/new", host::EntryKind::kNone},
      {"look at a FIFO", kRead, dir / "fifo", host::EntryKind::kFifo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileHandle handle = 0;
    host::LookOnlyFileSystem look;
    const FileOutcome looked = (look.*c.open)(c.path, &handle);
    const host::FileRequest& request = look.LastRequest();
    EXPECT_EQ(handle, host::kNoFileHandle);
    EXPECT_EQ(request.path, c.path);
    EXPECT_EQ(request.kind, c.kind);
    EXPECT_EQ(request.error != 0, looked != FileOutcome::kDone);
    EXPECT_EQ(ReadFile(dir / "file"), "content");
    EXPECT_FALSE(testsupport::FileExists(dir / "new"));
    if (c.kind == host::EntryKind::kFifo) continue;  // an open would wait for a writer
    const FileOutcome opened = (host::RealFileSystem().*c.open)(c.path, &handle);
    EXPECT_EQ(looked, opened);
    if (opened == FileOutcome::kDone) {
      EXPECT_GE(handle, 0);
      host::CloseFile(handle);
    }
    unlink((dir / "new").c_str());
  }
  EXPECT_EQ(host::SystemReason(ENOENT), "No such file or directory");
}

// Where a file is written, a look refuses a symbolic link, whatever it
// points at, and a FIFO (one that only writing may open too), as access
// denied, as the real opens do, which give no handle; it keeps the kind and
// a link's target, and makes nothing at the target. Read, a link is
// followed.
TEST(FileSystem, LookingWhereAFileIsWrittenRefusesLinksAndFifosAsTheOpensDo) {
  TempDir dir;
  WriteFile(dir / "victim", "secret");
  ASSERT_EQ(symlink((dir / "victim").c_str(), (dir / "to-victim").c_str()), 0);
  ASSERT_EQ(symlink("made", (dir / "dangling").c_str()), 0);
  ASSERT_EQ(symlink("gone/made", (dir / "into-missing").c_str()), 0);
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((dir / "write-only-fifo").c_str(), 0200), 0);
  struct Case {
    const char* entry;
    host::EntryKind kind;
    std::string target;
  };
  const Case cases[] = {
      {"to-victim", host::EntryKind::kLink, dir / "victim"},
      {"dangling", host::EntryKind::kLink, "made"},
      {"into-missing", host::EntryKind::kLink, "gone/made"},
      {"fifo", host::EntryKind::kFifo, ""},
      {"write-only-fifo", host::EntryKind::kFifo, ""},
  };
  for (const Case& c : cases) {
    for (const Open open : {kWrite, kCreate}) {
      SCOPED_TRACE(std::string(c.entry) + (open == kCreate ? ", to create" : ""));
      FileHandle handle = 0;
      host::LookOnlyFileSystem look;
      EXPECT_EQ((look.*open)(dir / c.entry, &handle), FileOutcome::kAccessDenied);
      EXPECT_EQ(handle, host::kNoFileHandle);
      EXPECT_EQ(look.LastRequest().kind, c.kind);
      EXPECT_EQ(look.LastRequest().link_target, c.target);
      EXPECT_EQ((host::RealFileSystem().*open)(dir / c.entry, &handle), FileOutcome::kAccessDenied);
      EXPECT_EQ(handle, host::kNoFileHandle);
    }
    // Read, a link is followed and a FIFO is what it is.
    host::LookOnlyFileSystem look;
    FileHandle handle = 0;
    (look.*kRead)(dir / c.entry, &handle);
    EXPECT_NE(look.LastRequest().kind, host::EntryKind::kLink);
  }
  EXPECT_EQ(ReadFile(dir / "victim"), "secret");
  EXPECT_FALSE(testsupport::FileExists(dir / "made"));
  EXPECT_FALSE(testsupport::FileExists(dir / "gone"));
  FileHandle handle = host::kNoFileHandle;
  ASSERT_EQ(host::RealFileSystem().OpenForReading(dir / "to-victim", &handle), FileOutcome::kDone);
  host::CloseFile(handle);
}

// What a handle reads from where it stands, to the end.
std::string ReadAll(FileHandle handle) {
  std::string bytes;
  char buffer[64];
  std::size_t got = 0;
  while (host::ReadBlock(handle, buffer, sizeof buffer, &got) == FileOutcome::kDone && got > 0) {
    bytes.append(buffer, got);
  }
  return bytes;
}

TEST(FileSystem, StandInsTakeWhatIsWrittenAndGiveItBackFromTheStart) {
  TempDir dir;
  WriteFile(dir / "file", "content");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  host::LookOnlyFileSystem files(true);
  for (const auto& [path, open, was] : {std::tuple{dir / "new", kCreate, std::string()},
                                        std::tuple{dir / "file", kWrite, std::string("content")}}) {
    SCOPED_TRACE(path);
    FileHandle handle = host::kNoFileHandle;
    ASSERT_EQ((files.*open)(path, &handle), FileOutcome::kDone);
    ASSERT_GE(handle, 0);
    std::size_t written = 0;
    EXPECT_EQ(host::WriteBlock(handle, "figures\r\n", &written), FileOutcome::kDone);
    host::CloseFile(handle);
    for (int again = 0; again < 2; ++again) {
      ASSERT_EQ(files.OpenForReading(path, &handle), FileOutcome::kDone);
      EXPECT_EQ(files.LastRequest().path, path);
      EXPECT_EQ(ReadAll(handle), "figures\r\n");
      host::CloseFile(handle);
    }
    // Written again from its start.
    ASSERT_EQ(files.OpenForWriting(path, &handle), FileOutcome::kDone);
    EXPECT_EQ(ReadAll(handle), "figures\r\n");
    host::CloseFile(handle);
    // Nothing on the disk changed.
    EXPECT_EQ(testsupport::FileExists(path) ? ReadFile(path) : "", was);
  }
  EXPECT_FALSE(testsupport::FileExists(dir / "new"));
  // A regular file is read as it is; a FIFO is not opened.
  WriteFile(dir / "other", "listing");
  FileHandle handle = host::kNoFileHandle;
  ASSERT_EQ(files.OpenForReading(dir / "other", &handle), FileOutcome::kDone);
  EXPECT_EQ(ReadAll(handle), "listing");
  host::CloseFile(handle);
  EXPECT_EQ(files.OpenForReading(dir / "fifo", &handle), FileOutcome::kDone);
  EXPECT_EQ(handle, host::kNoFileHandle);
  EXPECT_EQ(files.LastRequest().kind, host::EntryKind::kFifo);
}

// Only the stand-ins of the two files written last are kept: a third takes
// the place of the one used least recently, starting empty, and the path
// that lost its stand-in reads its file on the disk again.
TEST(FileSystem, AStandInTakingThePlaceOfAnOlderOneStartsEmpty) {
  TempDir dir;
  WriteFile(dir / "old", "on the disk");
  host::LookOnlyFileSystem files(true);
  const auto write = [&](const std::string& path, Open open, std::string_view bytes) {
    FileHandle handle = host::kNoFileHandle;
    ASSERT_EQ((files.*open)(path, &handle), FileOutcome::kDone);
    EXPECT_EQ(ReadAll(handle), "") << path;
    std::size_t written = 0;
    EXPECT_EQ(host::WriteBlock(handle, bytes, &written), FileOutcome::kDone);
    host::CloseFile(handle);
  };
  const auto read = [&](const std::string& path) {
    FileHandle handle = host::kNoFileHandle;
    EXPECT_EQ(files.OpenForReading(path, &handle), FileOutcome::kDone);
    std::string bytes = ReadAll(handle);
    host::CloseFile(handle);
    return bytes;
  };
  write(dir / "old", kWrite, "first header, longer than the next");
  write(dir / "count", kCreate, "figures");
  write(dir / "new", kCreate, "second");
  EXPECT_EQ(read(dir / "new"), "second");
  EXPECT_EQ(read(dir / "count"), "figures");
  EXPECT_EQ(read(dir / "old"), "on the disk");
}

}  // namespace
