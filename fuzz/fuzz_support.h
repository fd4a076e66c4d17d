// Shared parts of the fuzz targets: a scratch folder for the process, whole
// files, and the shape of the texts that the picture formatter makes.
#ifndef KVL71_FUZZ_FUZZ_SUPPORT_H_
#define KVL71_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzzsupport {

/// Makes a fresh folder under /tmp (removed at exit) the working folder and
/// sends standard output (the console sink) to /dev/null.
void EnterScratchFolder();

/// A fresh, empty folder inside the scratch folder, made the working
/// folder; the one of the previous call is removed first.
void EnterFreshRunFolder();

void WriteWholeFile(const std::string& path, std::string_view bytes);
std::string ReadWholeFile(const std::string& path);

/// Stops the fuzzer with a report of what failed.
[[noreturn]] void Fail(const std::string& what, std::string_view input);

/// True when `text` is a text that a picture of `positions` positions with
/// grouping gives for some whole figure: right-aligned in the field, the "%"
/// comma form of 1 to 4 characters more, or the "%" exponent form.
bool IsPictureText(std::string_view text, std::size_t positions);

}  // namespace fuzzsupport

#endif  // KVL71_FUZZ_FUZZ_SUPPORT_H_
