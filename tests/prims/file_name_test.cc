// Full file names: the drive, the current folder, the component rules, and
// how a full name finds its file on the host whatever the letter case.
#include "prims/file_name.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "prims/textfile.h"
#include "support/in_process.h"
#include "support/work_folder.h"

namespace {

using testsupport::EndStatusOf;
using testsupport::ReadFile;
using testsupport::WriteFile;

class FileNameTest : public testsupport::WorkFolderTest {
 protected:
  // The full name of `name`, or "error N" when normalizing ends the run.
  std::string Normalized(const std::string& name) {
    std::string full;
    const int status = EndStatusOf([&] { full = NormalizeFileName(name).view(); });
    return status == -1 ? full : "error " + std::to_string(status);
  }

  // "%" in an expected name stands for the current folder's full name.
  std::string Expand(const std::string& expected) {
    const std::size_t at = expected.find('%');
    if (at == std::string::npos) return expected;
    return expected.substr(0, at) + FolderFullName() + expected.substr(at + 1);
  }

  std::string FirstLineOf(const std::string& name) {
    OpenForInput(1, name);
    std::string line(ReadLine(1).view());
    CloseChannel(1);
    return line;
  }
};

struct NameCase {
  std::string name;
  std::string expected;  // the full name ("%" is the current folder) or "error N"
};

TEST_F(FileNameTest, FullNames) {
  const std::string eight = "ABCDEFGH\\";
  std::string thirteen_folders;
  for (int i = 0; i < 13; ++i) thirteen_folders += eight;  // "C:\" + these: 120
  const std::vector<NameCase> cases = {
      {"", "error 52"},
      // Drive and current folder.
      {"kvl.cfg", "%\\KVL.CFG"},
      {"COUNT", "%\\COUNT"},
      {"c:count", "%\\COUNT"},
      {"C:", "%\\"},
      {"C:\\LISTS\\DIR1", "C:\\LISTS\\DIR1"},
      {"c:/lists/dir1", "C:\\LISTS\\DIR1"},
      {"\\", "C:\\"},
      {"D:\\X", "error 68"},
      {"a:X", "error 68"},
      {"A:", "error 68"},
      // Device names in any case; the same four letters without the colon,
      // or another four, are ordinary names.
      {"KYBD:", "error 68"},
      {"scrn:", "error 68"},
      {"Cons:X", "error 68"},
      {"COM1:", "error 68"},
      {"com2:", "error 68"},
      {"LPT1:", "error 68"},
      {"lpt2:", "error 68"},
      {"LPT3:", "error 68"},
      {"pipe:", "error 68"},
      {"COM1", "%\\COM1"},
      {"LPT4:", "error 64"},
      // "." and "..".
      {".\\A", "%\\A"},
      {"A\\.\\B", "%\\A\\B"},
      {"A\\.", "%\\A\\"},
      {"A\\..\\B", "%\\B"},
      {"\\A\\..\\B", "C:\\B"},
      {"\\A\\B\\..\\..\\C", "C:\\C"},
      {"\\..", "error 64"},
      {"\\A\\..\\..", "error 64"},
      {"...", "error 64"},
      {"..A", "error 64"},
      {"\\..\\A", "error 64"},
      // Dots and the eight-character name part.
      {"A.B.C", "error 64"},
      {"LIST.TXT.BAK", "error 64"},
      {"LISTINGF.TXT", "%\\LISTINGF.TXT"},
      {"LISTINGFILE", "%\\LISTINGF.ILE"},
      {"LISTINGFILE.TXT", "error 64"},
      {"downloads\\dir1", "%\\DOWNLOAD.S\\DIR1"},
      {"\\DOWNLOADS\\", "C:\\DOWNLOAD.S\\"},
      {"ABCDEFGH.LONGEXTENSION", "%\\ABCDEFGH.LONGEXTENSION"},
      {".PROFILE", "%\\.PROFILE"},
      {".A.B", "error 64"},
      // Wildcards only outside the last component.
      {"*.TXT", "error 64"},
      {"DIR?", "error 64"},
      {"A*\\B", "%\\A*\\B"},
      {"\\a?\\b", "C:\\A?\\B"},
      {"\\A*\\", "C:\\A*\\"},
      // Characters.
      {"a\"b", "error 64"},
      {"a+b", "error 64"},
      {"a,b", "error 64"},
      {"ab:c", "error 64"},
      {"a;b", "error 64"},
      {"a<b", "error 64"},
      {"a=b", "error 64"},
      {"a>b", "error 64"},
      {"a[b", "error 64"},
      {"a]b", "error 64"},
      {"a|b", "error 64"},
      {"a\x1f"
       "b",
       "error 64"},
      {"a\x7f"
       "b",
       "error 64"},
      {"a\x80"
       "b",
       "error 64"},
      {"\xe4"
       "b",
       "error 64"},
      {"a b~!#$%\\&'()-@^_\\`{}", "%\\A B~!#$%\\&'()-@^_\\`{}"},
      // The whole full name holds at most 129 characters.
      {"\\" + thirteen_folders + "ABCD.EFGH", "C:\\" + thirteen_folders + "ABCD.EFGH"},
      {"\\" + thirteen_folders + "ABCD.EFGHI", "error 64"},
      {"\\" + thirteen_folders + "ABCDEFGH\\..\\X", "error 64"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(Normalized(c.name), Expand(c.expected)) << testing::PrintToString(c.name);
  }
}

TEST_F(FileNameTest, CurrentFolderCountsTowardsTheLongestFullName) {
  const std::size_t folder = FolderFullName().size() + 1;  // with its "\"
  ASSERT_LT(folder + 2, 129u);
  // Name parts of 8 and longer extensions fill exactly 129 characters.
  std::string name;
  while (folder + name.size() + 9 <= 129) name += "ABCDEFGH\\";
  name += std::string(129 - folder - name.size(), 'X');
  EXPECT_EQ(Normalized(name).size(), 129u) << Normalized(name);
  EXPECT_EQ(Normalized(name + "Y"), "error 64");
}

// A working folder longer than 64 characters counts as 64: from any deeper
// folder a name has the room it has from one of 64, and "KVL.CFG" opens from
// a folder of 300 characters.
TEST_F(FileNameTest, DeepWorkingFolderCountsAsSixtyFourCharacters) {
  std::string deep = dir_.path();
  while (deep.size() < 300) deep += "/" + std::string(40, 'd');
  testsupport::MakeDir(deep);
  WriteFile(deep + "/KVL.CFG", "deep\r\n");
  ASSERT_EQ(::chdir(deep.c_str()), 0);
  std::string folder;
  for (const char c : deep) folder += c == '/' ? '\\' : c;
  EXPECT_EQ(Normalized("KVL.CFG"), "C:" + folder + "\\KVL.CFG");
  EXPECT_EQ(FirstLineOf("KVL.CFG"), "deep");
  // "C:\", 64 characters and "\" leave 61 for the name.
  const std::string name61 = "ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFG";
  ASSERT_EQ(name61.size(), 61u);
  EXPECT_EQ(Normalized(name61), "C:" + folder + "\\" + name61);
  EXPECT_EQ(Normalized(name61 + "X"), "error 64");
  // Once ".." has taken the folder back to 64 characters or fewer, it counts
  // in full again.
  const std::string up = "..\\..\\..\\..\\..\\..\\";
  const std::string above = folder.substr(0, folder.size() - 6 * 41);
  ASSERT_LE(above.size(), 64u);
  const std::size_t room = 129 - 2 - above.size() - 1;  // after "C:", it and "\"
  std::string rest;
  while (rest.size() + 9 <= room) rest += "ABCDEFGH\\";
  rest += std::string(room - rest.size(), 'X');
  EXPECT_EQ(Normalized(up + rest), "C:" + above + "\\" + rest);
  EXPECT_EQ(Normalized(up + rest + "Y"), "error 64");
}

TEST_F(FileNameTest, RootAsTheCurrentFolder) {
  ASSERT_EQ(::chdir("/"), 0);
  EXPECT_EQ(Normalized("KVL.CFG"), "C:\\KVL.CFG");
  EXPECT_EQ(Normalized(".."), "error 64");
  EXPECT_EQ(Normalized("tmp\\..\\x"), "C:\\X");
}

TEST_F(FileNameTest, ParentOfTheCurrentFolder) {
  const std::string folder = FolderFullName();
  EXPECT_EQ(Normalized("..\\X"), folder.substr(0, folder.rfind('\\') + 1) + "X");
}

TEST_F(FileNameTest, CurrentFolderThatIsGoneIsDeviceUnavailable) {
  testsupport::MakeDir(PathOf("GONE"));
  ASSERT_EQ(::chdir(PathOf("GONE").c_str()), 0);
  ASSERT_EQ(::rmdir(PathOf("GONE").c_str()), 0);
  EXPECT_EQ(Normalized("X"), "error 68");
  EXPECT_EQ(Normalized("\\X"), "C:\\X");
}

// A backslash in the name of a working folder would separate folders in the
// full name: "x\y" would name the folder y in x. Such a working folder
// cannot be obtained; a name from the root still opens.
TEST_F(FileNameTest, CurrentFolderWithABackslashInItsNameIsDeviceUnavailable) {
  testsupport::MakeDir(PathOf("x\\y"));
  testsupport::MakeDir(PathOf("x/y"));
  WriteFile(PathOf("x/y/KVL.CFG"), "another folder's\r\n");
  ASSERT_EQ(::chdir(PathOf("x\\y").c_str()), 0);
  EXPECT_EQ(Normalized("KVL.CFG"), "error 68");
  EXPECT_EQ(EndStatusOf([&] { OpenForInput(1, "KVL.CFG"); }), 68);
  EXPECT_EQ(Normalized("\\X"), "C:\\X");
}

TEST_F(FileNameTest, NamesFindFilesWhateverTheirCase) {
  WriteFile(PathOf("UPPER.TXT"), "upper\r\n");
  WriteFile(PathOf("lower.txt"), "lower\r\n");
  WriteFile(PathOf("Mixed.Txt"), "mixed\r\n");
  testsupport::MakeDir(PathOf("lists"));
  WriteFile(PathOf("lists/dir1"), "dir1\r\n");
  testsupport::MakeDir(PathOf("DOWNLOAD.S"));
  WriteFile(PathOf("DOWNLOAD.S/DIR2"), "dir2\r\n");
  // Several entries equal ignoring case: the exact one, else the first in
  // byte order.
  WriteFile(PathOf("dATA"), "dATA\r\n");
  WriteFile(PathOf("Data"), "Data\r\n");
  WriteFile(PathOf("bOTH"), "bOTH\r\n");
  WriteFile(PathOf("BOTH"), "BOTH\r\n");
  const std::vector<NameCase> cases = {
      {"upper.txt", "upper"},  {"LOWER.TXT", "lower"},  {"mixed.txt", "mixed"},
      {"LISTS\\DIR1", "dir1"}, {"lists\\dir1", "dir1"}, {"Downloads\\dir2", "dir2"},
      {"data", "Data"},        {"both", "BOTH"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(FirstLineOf(c.name), c.expected) << c.name;
  }
}

TEST_F(FileNameTest, OutputFindsAnyCaseAndCreatesInUpperCase) {
  testsupport::MakeDir(PathOf("lists"));
  WriteFile(PathOf("lists/dir1.hed"), "old");
  OpenForOutput(2, "LISTS\\DIR1.HED");
  WriteText(2, "new");
  CloseChannel(2);
  EXPECT_EQ(ReadFile(PathOf("lists/dir1.hed")), "new");
  EXPECT_FALSE(testsupport::FileExists(PathOf("lists/DIR1.HED")));

  OpenForOutput(2, "lists\\dir2.hed");
  CloseChannel(2);
  EXPECT_TRUE(testsupport::FileExists(PathOf("lists/DIR2.HED")));
  EXPECT_FALSE(testsupport::FileExists(PathOf("lists/dir2.hed")));
}

}  // namespace
