/*
 * Builds a small collection on disk and a table of ways to spoil it, each paired with the status
 * and message expected from the run. A test first writes the collection with the case's folder
 * line, then calls its spoil function, then starts the run. The spoil functions rely on that
 * order, since several change or replace files already written. Expected results sit in the table,
 * so a new fault needs only a new row.
 */
#include "support/faults_in_the_way.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "support/collection.h"

namespace testsupport {

namespace {

// Plants a symbolic link `entry` in the collection pointing at `target`,
// beside a file outside the collection that a write through a link would
// change (kOutsideFile, holding kOldBytes).
void PlantLink(const TempDir& d, const char* entry, const std::string& target) {
  // The outside folder and file are made even for a dangling link, so that its target fails for
  // want of the file alone and a write through the link could create it.
  MakeDir(d / kOutsideFolder);
  WriteFile(d / kOutsideFile, kOldBytes);
  // The target is stored as given. A relative one is resolved from the folder holding the link, so
  // "ELSEWHERE/victim" and its full path under `d` reach the same file.
  symlink(target.c_str(), (d / entry).c_str());
}

// Leaves a socket's entry at `entry` in the collection.
void PlantSocket(const TempDir& d, const char* entry) {
  const std::string path = d / entry;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The structure starts zeroed and one byte is held back, so the path stays terminated. It must
  // fit in sun_path, which the short names of TempDir allow.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // Closing the descriptor does not remove the name that bind made; the entry stays in the folder
  // with nobody listening.
  close(fd);
}

}  // namespace

// Both listings go directly into `dir`, whatever `folder` says. A case with another folder line
// has to put its own DIR1 there.
void WriteTwoListings(const TempDir& dir, const std::string& folder) {
  WriteFile(dir / "KVL.CFG", SampleConfig({"One", "Two"}, folder));
  WriteFile(dir / "DIR1", CrLfLines(SampleListing()));
  WriteFile(dir / "DIR2", CrLfLines(SampleListing()));
}

const std::vector<FaultInTheWay>& FaultsInTheWay() {
  // Rows follow the field order of FaultInTheWay: name, folder line, as_nobody, spoil, status,
  // message. The lambdas must capture nothing, because spoil is a plain function pointer.
  static const std::vector<FaultInTheWay> kFaults = {
      {"read-only header file", "", true,
       [](const TempDir& d) {
         WriteFile(d / "DIR1.HED", kOldBytes);
         // Mode bits do not hold root back, so the cases that rest on them set as_nobody.
         chmod((d / "DIR1.HED").c_str(), 0444);
       },
       75, "Path/File access error"},
      {"read-only COUNT", "", true,
       [](const TempDir& d) {
         WriteFile(d / "COUNT", kOldBytes);
         chmod((d / "COUNT").c_str(), 0444);
       },
       75, "Path/File access error"},
      {"read-only folder of the listings", "LISTS\\", true,
       [](const TempDir& d) {
         MakeDir(d / "LISTS");
         WriteFile(d / "LISTS/DIR1", CrLfLines(SampleListing()));
         // Mode 0555 still lets the listing be found and read, but no new file can be created
         // beside it.
         chmod((d / "LISTS").c_str(), 0555);
       },
       75, "Path/File access error"},
      {"folder where the header of listing 1 should be", "", false,
       [](const TempDir& d) { MakeDir(d / "DIR1.HED"); }, 75, "Path/File access error"},
      {"folder where COUNT should be", "", false, [](const TempDir& d) { MakeDir(d / "COUNT"); },
       75, "Path/File access error"},
      {"unreadable listing 1", "", true,
       [](const TempDir& d) { chmod((d / "DIR1").c_str(), 0200); }, 75, "Path/File access error"},
      {"missing folder in the middle of the listing folder", "A\\GONE\\B\\", false,
       [](const TempDir& d) {
         // A and A/B exist while A/GONE does not, so the path breaks in its middle, and the DIR1
         // in A/B must not be reached.
         MakeDir(d / "A/B");
         WriteFile(d / "A/B/DIR1", CrLfLines(SampleListing()));
       },
       76, "Path not found"},
      {"symbolic link where COUNT should be", "", false,
       [](const TempDir& d) { PlantLink(d, "COUNT", d / kOutsideFile); }, 75,
       "Path/File access error"},
      {"symbolic link to /dev/null where COUNT should be", "", false,
       [](const TempDir& d) { PlantLink(d, "COUNT", "/dev/null"); }, 75, "Path/File access error"},
      {"dangling symbolic link where COUNT should be", "", false,
       [](const TempDir& d) { PlantLink(d, "COUNT", kOutsideNewFile); }, 75,
       "Path/File access error"},
      {"symbolic link where the header of listing 1 should be", "", false,
       [](const TempDir& d) { PlantLink(d, "DIR1.HED", d / kOutsideFile); }, 75,
       "Path/File access error"},
      {"symbolic link under another case where the header of listing 1 should be", "", false,
       [](const TempDir& d) { PlantLink(d, "dir1.hed", kOutsideFile); }, 75,
       "Path/File access error"},
      {"dangling symbolic link where the header of listing 1 should be", "", false,
       [](const TempDir& d) { PlantLink(d, "DIR1.HED", kOutsideNewFile); }, 75,
       "Path/File access error"},
      {"symbolic link into a missing folder where the header of listing 1 should be", "", false,
       [](const TempDir& d) { PlantLink(d, "DIR1.HED", "/nonexistent/x"); }, 75,
       "Path/File access error"},
      {"FIFO where COUNT should be", "", false,
       [](const TempDir& d) { mkfifo((d / "COUNT").c_str(), 0666); }, 75, "Path/File access error"},
      {"FIFO where the header of listing 1 should be", "", false,
       [](const TempDir& d) { mkfifo((d / "DIR1.HED").c_str(), 0666); }, 75,
       "Path/File access error"},
      {"socket where COUNT should be", "", false, [](const TempDir& d) { PlantSocket(d, "COUNT"); },
       67, "Too many files"},
      {"socket where listing 1 should be", "", false,
       [](const TempDir& d) {
         // The listing has to go first, because bind refuses a name that already exists.
         unlink((d / "DIR1").c_str());
         PlantSocket(d, "DIR1");
       },
       53, "File not found"},
  };
  return kFaults;
}

}  // namespace testsupport
