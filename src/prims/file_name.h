// Full file names: how a given file name becomes the full name it is opened
// under (drive, working folder, the 8.3 name rules, upper case), and the host
// path a full name opens.
#ifndef KVL71_PRIMS_FILE_NAME_H_
#define KVL71_PRIMS_FILE_NAME_H_

#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.h"
#include "prims/run.h"
#include "prims/text.h"

/// The rules of full names that refuse a name with 64.
enum class NameRule {
  kNone,
  kCharacter,     // a control character, a byte from 0x7F up, or one of " + , : ; < = > [ ] |
  kTooLong,       // the full name grows past 129 characters
  kDotDotAtRoot,  // ".." where no folder is left to drop
  kTwoDotsFirst,  // a component that begins with ".." and goes on
  kSecondDot,     // a second dot in one component
  kWildcard,      // "*" or "?" in the last component
};

/// What the forming of a full name met: the rule that refused it
/// (kNone when none did), with the component (as formed so far) and the
/// character where it did, and the components that grew a dot before their
/// ninth character, as grown ("DOWNLOAD.S").
struct FullNameNotes {
  NameRule refusal = NameRule::kNone;
  std::string component;
  char character = 0;
  std::vector<std::string> grown;
};

/// Forms the full name of a given file name in `*full_name`; a name that
/// breaks the rules ends the run (52 empty, 64 bad, 68 another drive or a
/// device). `*notes`, where given, is what the forming met, also when it
/// ended the run.
void FormFullName(std::string_view name, std::string* full_name, FullNameNotes* notes = nullptr);

/// The host path of a full name, each component looked up in its folder by
/// `files` when `look_up` is set, else taken as the full name has it. A last component that
/// is not there stays as the full name has it. kNoFolder when a folder on the
/// way is missing or is no folder; a look-up the host refused gives its
/// refusal, so that no file is taken for missing that may be there.
host::FileOutcome FormHostPath(std::string_view full_name, bool look_up, std::string* path,
                               host::FileSystem& files);

/// The full name a given file name opens under: drive, folder and the 8.3
/// name rules applied, upper case.
Text NormalizeFileName(std::string_view name, CallSite site = CallSite::current());

#endif  // KVL71_PRIMS_FILE_NAME_H_
