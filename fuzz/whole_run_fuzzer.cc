// A whole run of the header job on arbitrary KVL.CFG and listing bytes, in a
// fresh folder per input and without ending the process.
//
// Input: the bytes of KVL.CFG, then the bytes of DIR1, DIR2, ... in the
// current folder, the parts separated by the four bytes 00 FF 00 FF.
// Whatever the run ends with, the files it leaves must have the sizes the
// formats fix: every header 750 bytes, "COUNT" two lines of the picture
// forms; the configuration and the listings are never changed, nothing else
// is written, and the text space is given back whole.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "header/driver.h"
#include "prims/lifecycle.h"
#include "prims/text_space.h"
#include "support/in_process.h"

namespace {

// "COUNT": the files line under "##,###", the kilobytes line under "###,###".
bool IsCountFile(std::string_view bytes) {
  const std::size_t first_end = bytes.find("\r\n");
  if (first_end == std::string_view::npos) return false;
  const std::string_view files = bytes.substr(0, first_end);
  std::string_view rest = bytes.substr(first_end + 2);
  if (rest.size() < 2 || rest.substr(rest.size() - 2) != "\r\n") return false;
  const std::string_view kilobytes = rest.substr(0, rest.size() - 2);
  return fuzzsupport::IsPictureText(files, 6) && fuzzsupport::IsPictureText(kilobytes, 7);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::EnterScratchFolder();
  StartRun();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> parts = fuzzsupport::WriteCollectionOf(input);
  const std::set<std::string> given = fuzzsupport::FilesHere();

  testsupport::EndStatusOf([] { UpdateAllHeaders(); });
  if (TextSpaceInUse() != 0) {
    fuzzsupport::Fail("text space still held after the run: " + std::to_string(TextSpaceInUse()),
                      input);
  }

  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    const std::string bytes = fuzzsupport::ReadWholeFile(name);
    if (given.count(name) != 0) {
      const std::size_t k = name == "KVL.CFG" ? 0 : std::stoul(name.substr(3));
      if (bytes != parts[k]) fuzzsupport::Fail(name + " was changed", input);
    } else if (name == "COUNT") {
      if (!IsCountFile(bytes)) fuzzsupport::Fail("COUNT is not two picture lines", input);
    } else if (name.size() > 4 && name.substr(name.size() - 4) == ".HED" &&
               given.count(name.substr(0, name.size() - 4)) != 0) {
      if (bytes.size() != 750) {
        fuzzsupport::Fail(name + " holds " + std::to_string(bytes.size()) + " bytes", input);
      }
    } else {
      fuzzsupport::Fail("the run wrote " + name, input);
    }
  }
  return 0;
}
