// Test support for the header job: collections of listings written as real
// files, and the fields read back out of a header file.
#ifndef KVL71_TESTS_SUPPORT_COLLECTION_H_
#define KVL71_TESTS_SUPPORT_COLLECTION_H_

#include <string>
#include <vector>

namespace testsupport {

/// The lines joined, each followed by CR LF.
std::string CrLfLines(const std::vector<std::string>& lines);

/// A KVL.CFG for `descriptions.size()` listings in `folder`, with the
/// sample titles and colour codes.
std::string SampleConfig(const std::vector<std::string>& descriptions, const std::string& folder);

/// The sample listing: two entries (123456 and 2048 bytes: 2 files, 126 K),
/// a continuation line and a remark.
const std::vector<std::string>& SampleListing();

/// A listing line for an entry of `size` written in columns 15 to 21.
std::string EntryLine(const std::string& name, long size);

/// The seven lines of a header file (split at CR LF).
std::vector<std::string> HeaderFileLines(const std::string& bytes);

/// Columns [first, last] (from 1) of line `line` (from 1) of a header.
std::string HeaderColumns(const std::string& bytes, int line, int first, int last);

/// Text converted from UTF-8 to code page 437 (through iconv).
std::string Cp437FromUtf8(const std::string& utf8);

}  // namespace testsupport

#endif  // KVL71_TESTS_SUPPORT_COLLECTION_H_
