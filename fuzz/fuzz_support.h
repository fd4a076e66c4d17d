// Shared parts of the fuzz targets: a scratch folder for the process, whole
// files and the names of those in the working folder, and the shape of the
// texts that the picture formatter makes.
#ifndef KVL71_FUZZ_FUZZ_SUPPORT_H_
#define KVL71_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzsupport {

/// Makes a fresh folder under /tmp (removed at exit) the working folder and
/// sends standard output (the console sink) to /dev/null.
void EnterScratchFolder();

/// A fresh, empty folder inside the scratch folder, made the working
/// folder; the one of the previous call is removed first.
void EnterFreshRunFolder();

void WriteWholeFile(const std::string& path, std::string_view bytes);

/// Makes a fresh run folder and writes in it the collection that `input`
/// gives: its parts, separated by the bytes 00 FF 00 FF, are KVL.CFG and the
/// listings DIR1 to DIR8 (what follows an eighth separator stays in DIR8).
/// Returns the parts, KVL.CFG first.
std::vector<std::string_view> WriteCollectionOf(std::string_view input);
std::string ReadWholeFile(const std::string& path);

/// The names of the files in the working folder.
std::set<std::string> FilesHere();

/// Stops the fuzzer with a report of what failed.
[[noreturn]] void Fail(const std::string& what, std::string_view input);

/// True when `text` is a text that a picture of `positions` positions with
/// grouping gives for some whole figure: right-aligned in the field, the "%"
/// comma form of 1 to 4 characters more, or the "%" exponent form.
bool IsPictureText(std::string_view text, std::size_t positions);

}  // namespace fuzzsupport

#endif  // KVL71_FUZZ_FUZZ_SUPPORT_H_
