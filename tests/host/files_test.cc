// Host file services: finding entries ignoring case, and the classes of
// refusal the host reports.
#include "host/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "support/child.h"
#include "support/forked.h"
#include "support/limits.h"

namespace {

using host::FileHandle;
using host::FileOutcome;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

TEST(HostFiles, LookUpPrefersTheExactNameThenTheFirstInByteOrder) {
  TempDir dir;
  WriteFile(dir / "beta", "");
  WriteFile(dir / "BETA", "");
  WriteFile(dir / "gAMMA", "");
  WriteFile(dir / "Gamma", "");
  WriteFile(dir / "GaMMA", "");
  testsupport::MakeDir(dir / "Sub");
  struct Case {
    std::string name;
    FileOutcome outcome;
    std::string found;
  };
  const Case cases[] = {
      {"beta", FileOutcome::kDone, "beta"}, {"BETA", FileOutcome::kDone, "BETA"},
      {"Beta", FileOutcome::kDone, "BETA"}, {"GAMMA", FileOutcome::kDone, "GaMMA"},
      {"SUB", FileOutcome::kDone, "Sub"},   {"DELTA", FileOutcome::kNotFound, ""},
      {"BET", FileOutcome::kNotFound, ""},
  };
  for (const Case& c : cases) {
    std::string found;
    EXPECT_EQ(host::LookUpEntry(dir.path(), c.name, &found), c.outcome) << c.name;
    if (c.outcome == FileOutcome::kDone) {
      EXPECT_EQ(found, c.found) << c.name;
    }
  }
  std::string found;
  EXPECT_EQ(host::LookUpEntry(dir / "beta", "X", &found), FileOutcome::kNoFolder);
  EXPECT_EQ(host::LookUpEntry(dir / "none", "X", &found), FileOutcome::kNoFolder);
}

// A folder that may be searched but not listed: the exact name is found, any
// other spelling is refused, never reported missing (a file created then
// would stand beside the one that could not be seen).
TEST(HostFiles, LookUpInAFolderThatCannotBeListedIsRefused) {
  if (!testsupport::CanBecomeNobody()) GTEST_SKIP() << testsupport::kNeedsRoot;
  TempDir dir;
  testsupport::MakeDir(dir / "hidden");
  WriteFile(dir / "hidden/dir1.hed", "old");
  ::chmod((dir / "hidden").c_str(), 0333);
  const std::string folder = dir / "hidden";
  const int status = testsupport::EndStatusInChild(testsupport::BecomeNobody, [&] {
    std::string found;
    if (host::LookUpEntry(folder, "dir1.hed", &found) != FileOutcome::kDone) ::_exit(1);
    if (host::LookUpEntry(folder, "DIR1.HED", &found) != FileOutcome::kAccessDenied) {
      ::_exit(2);
    }
    if (host::LookUpEntry(folder, "DIR2.HED", &found) != FileOutcome::kAccessDenied) {
      ::_exit(3);
    }
    ::_exit(42);
  });
  ::chmod((dir / "hidden").c_str(), 0755);
  EXPECT_EQ(status, 42);
}

TEST(HostFiles, OpensAndCreatesKeepContent) {
  TempDir dir;
  WriteFile(dir / "kept", "content");
  FileHandle handle = -1;
  ASSERT_EQ(host::CreateFileForWriting(dir / "kept", &handle), FileOutcome::kDone);
  EXPECT_EQ(host::CloseFile(handle), FileOutcome::kDone);
  ASSERT_EQ(host::OpenFileForWriting(dir / "kept", &handle), FileOutcome::kDone);
  EXPECT_EQ(host::CloseFile(handle), FileOutcome::kDone);
  EXPECT_EQ(ReadFile(dir / "kept"), "content");

  EXPECT_EQ(host::OpenFileForReading(dir / "none", &handle), FileOutcome::kNotFound);
  EXPECT_EQ(host::OpenFileForWriting(dir / "none", &handle), FileOutcome::kNotFound);
  EXPECT_EQ(host::OpenFileForReading(dir / "kept/x", &handle), FileOutcome::kNoFolder);
  EXPECT_EQ(host::OpenFileForReading(dir.path(), &handle), FileOutcome::kIsFolder);
  EXPECT_EQ(host::OpenFileForWriting(dir.path(), &handle), FileOutcome::kIsFolder);
  EXPECT_EQ(host::CreateFileForWriting(dir / "none/x", &handle), FileOutcome::kNotFound);
}

TEST(HostFiles, ReadBlockReadsOnceAndWriteBlockReportsWhatTheFileTook) {
  TempDir dir;
  WriteFile(dir / "in", std::string(700, 'r'));
  FileHandle handle = -1;
  ASSERT_EQ(host::OpenFileForReading(dir / "in", &handle), FileOutcome::kDone);
  char buffer[512];
  std::size_t got = 0;
  EXPECT_EQ(host::ReadBlock(handle, buffer, sizeof buffer, &got), FileOutcome::kDone);
  EXPECT_EQ(got, 512u);
  EXPECT_EQ(host::ReadBlock(handle, buffer, sizeof buffer, &got), FileOutcome::kDone);
  EXPECT_EQ(got, 188u);
  EXPECT_EQ(host::ReadBlock(handle, buffer, sizeof buffer, &got), FileOutcome::kDone);
  EXPECT_EQ(got, 0u);
  host::CloseFile(handle);

  // Under a file-size limit of 300 bytes a 512-byte block goes in part.
  const std::string out = dir / "out";
  const int status = testsupport::EndStatusInChild(
      [] { return testsupport::LimitFileSize(300); },
      [&] {
        FileHandle h = -1;
        if (host::CreateFileForWriting(out, &h) != FileOutcome::kDone) return;
        std::size_t written = 0;
        if (host::WriteBlock(h, std::string(512, 'w'), &written) == FileOutcome::kNoRoom &&
            written == 300) {
          ::_exit(42);
        }
      });
  EXPECT_EQ(status, 42);
  EXPECT_EQ(ReadFile(out), std::string(300, 'w'));
}

// Writes `fresh` over the file through the handle in blocks of 512 bytes, as
// a channel does, and ends the replacement; after each write and at the end
// the file must be as `states` says.
void ReplaceInBlocks(FileHandle handle, const std::string& fresh,
                     const std::vector<std::string>& states, const std::string& path) {
  host::Replacement replacement;
  std::size_t step = 0;
  for (std::size_t at = 0; at < fresh.size(); at += 512, ++step) {
    const std::string_view block = std::string_view(fresh).substr(at, 512);
    std::size_t written = 0;
    EXPECT_EQ(host::ReplaceContent(handle, &replacement, block, &written), FileOutcome::kDone);
    EXPECT_EQ(written, block.size());
    EXPECT_EQ(ReadFile(path), states[step]) << "after write " << step + 1;
  }
  EXPECT_EQ(host::EndReplacement(handle, &replacement), FileOutcome::kDone);
  EXPECT_EQ(ReadFile(path), fresh) << "at the end";
}

// A file's content replaced by bytes written in blocks: whatever the old
// content, the file then holds the new bytes and nothing after them, under
// the same inode, also through a handle that cannot read the old content
// back. After each write the file is its old content or a beginning of the
// new one, and the old content stays whole exactly where the first block
// is its own start and it is longer than that block (a cut there would be
// wasted); else the first write leaves just the first block.
TEST(HostFiles, ReplaceContentLeavesOnlyTheNewBytes) {
  TempDir dir;
  const std::string path = dir / "file";
  const std::string fresh = std::string(300, 'n') + std::string(212, 'm') + std::string(238, 'k');
  const std::string olds[] = {
      "",
      "x",
      std::string(20, 'o'),
      std::string(750, 'o'),
      std::string(5000, 'o'),
      fresh.substr(0, 100),                          // a beginning of the bytes
      fresh.substr(0, 512),                          // their first block
      fresh,                                         // the bytes themselves
      fresh + std::string(238, 'o'),                 // the bytes and more
      fresh.substr(0, 512) + std::string(238, 'o'),  // as long, another end
      fresh.substr(0, 512) + std::string(300, 'o'),  // the first block and more
      fresh.substr(0, 20) + std::string(480, 'o'),   // a short start and more
      fresh.substr(0, 299) + std::string(451, 'o'),  // a shared start, longer
      fresh.substr(0, 299) + "o",                    // a shared start, shorter
  };
  for (const bool can_read : {true, false}) {
    for (const std::string& old : olds) {
      for (const std::size_t new_size : {1u, 20u, 512u, 750u}) {
        SCOPED_TRACE(std::to_string(old.size()) + " old bytes by " + std::to_string(new_size) +
                     (can_read ? "" : ", write only"));
        const std::string bytes = fresh.substr(0, new_size);
        const std::string first = bytes.substr(0, 512);
        const bool kept = can_read && old.size() > first.size() && old.starts_with(first);
        std::vector<std::string> states = {kept ? old : first};
        if (new_size > 512) states.push_back(bytes);
        WriteFile(path, old);
        struct stat before {};
        ::stat(path.c_str(), &before);
        FileHandle handle = -1;
        if (can_read) {
          ASSERT_EQ(host::OpenFileForWriting(path, &handle), FileOutcome::kDone);
        } else {
          handle = ::open(path.c_str(), O_WRONLY);
          ASSERT_GE(handle, 0);
        }
        ReplaceInBlocks(handle, bytes, states, path);
        host::CloseFile(handle);
        struct stat after {};
        ::stat(path.c_str(), &after);
        EXPECT_EQ(after.st_ino, before.st_ino);
      }
    }
  }
  // A replacement given no bytes empties the file.
  WriteFile(path, fresh);
  FileHandle handle = -1;
  ASSERT_EQ(host::OpenFileForWriting(path, &handle), FileOutcome::kDone);
  ReplaceInBlocks(handle, "", {}, path);
  host::CloseFile(handle);
}

// Under a file-size limit a file holds just the new bytes it took, whether
// the limit stops the first write or a later one, and whether the old
// content was cut first or not: shorter than the bytes but longer than the
// limit, or sharing the first block and as long as the new content.
TEST(HostFiles, ReplaceContentUnderAFileSizeLimitLeavesWhatTheFileTook) {
  TempDir dir;
  const std::string path = dir / "file";
  const std::string fresh = std::string(512, 'n') + std::string(238, 'k');
  struct Case {
    std::string old;
    long limit;
  };
  const Case cases[] = {
      {std::string(750, 'o'), 0},
      {std::string(750, 'o'), 100},
      {std::string(300, 'o'), 100},
      {fresh.substr(0, 512) + std::string(238, 'o'), 100},
      {fresh.substr(0, 512) + std::string(238, 'o'), 600},
      {fresh.substr(0, 512) + std::string(300, 'o'), 600},
  };
  for (const Case& c : cases) {
    WriteFile(path, c.old);
    const int status = testsupport::EndStatusInChild(
        [&] { return testsupport::LimitFileSize(c.limit); },
        [&] {
          FileHandle h = -1;
          if (host::OpenFileForWriting(path, &h) != FileOutcome::kDone) return;
          host::Replacement replacement;
          std::size_t taken = 0;
          FileOutcome outcome = FileOutcome::kDone;
          for (std::size_t at = 0; at < fresh.size() && outcome == FileOutcome::kDone; at += 512) {
            std::size_t written = 0;
            outcome = host::ReplaceContent(h, &replacement, fresh.substr(at, 512), &written);
            taken += written;
          }
          if (outcome == FileOutcome::kNoRoom && taken == static_cast<std::size_t>(c.limit)) {
            ::_exit(42);
          }
        });
    EXPECT_EQ(status, 42) << c.old.size() << " under " << c.limit;
    EXPECT_EQ(ReadFile(path), fresh.substr(0, static_cast<std::size_t>(c.limit)))
        << c.old.size() << " under " << c.limit;
  }
}

// A file whose mode forbids reading is still opened for writing, and its
// content replaced.
TEST(HostFiles, FileThatMayOnlyBeWrittenIsReplaced) {
  if (!testsupport::CanBecomeNobody()) GTEST_SKIP() << testsupport::kNeedsRoot;
  TempDir dir;
  const std::string path = dir / "file";
  WriteFile(path, std::string(750, 'o'));
  ::chmod(path.c_str(), 0222);
  const int status = testsupport::EndStatusInChild(testsupport::BecomeNobody, [&] {
    FileHandle h = -1;
    if (host::OpenFileForWriting(path, &h) != FileOutcome::kDone) ::_exit(1);
    host::Replacement replacement;
    std::size_t written = 0;
    if (host::ReplaceContent(h, &replacement, std::string(512, 'n'), &written) !=
            FileOutcome::kDone ||
        host::EndReplacement(h, &replacement) != FileOutcome::kDone) {
      ::_exit(2);
    }
    host::CloseFile(h);
    ::_exit(42);
  });
  EXPECT_EQ(status, 42);
  EXPECT_EQ(ReadFile(path), std::string(512, 'n'));
}

}  // namespace
