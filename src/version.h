// The answer to --version of kvl71 and hedview, as GNU programs give it: the
// program and its version, then the copyright line and the licence line.
// Both programs take the two lines from here; LICENSE and the package's
// copyright file carry the same copyright.
#ifndef KVL71_VERSION_H_
#define KVL71_VERSION_H_

#include <string>
#include <string_view>

inline constexpr std::string_view kVersion = KVL71_VERSION;
inline constexpr std::string_view kCopyrightLine = "Copyright (c) 2026 the kvl71 developers";
inline constexpr std::string_view kLicenseLine =
    "License MIT: <https://opensource.org/licenses/MIT>; there is NO WARRANTY.";

/// The whole --version text of `program_line` ("kvl71", "hedview (kvl71)"):
/// that name and the version, the copyright line and the licence line.
inline std::string VersionText(std::string_view program_line) {
  std::string text(program_line);
  text += ' ';
  text += kVersion;
  text += '\n';
  text += kCopyrightLine;
  text += '\n';
  text += kLicenseLine;
  text += '\n';
  return text;
}

#endif  // KVL71_VERSION_H_
