// Terminfo strings: a string capability of the terminal entry that setupterm
// chose, and the bytes the terminal is sent for it, its padding applied.
// kvl71's display and hedview's colours both take their controls so.
#ifndef KVL71_HOST_TERMINFO_STRING_H_
#define KVL71_HOST_TERMINFO_STRING_H_

#include <string>

namespace host {

/// The string capability `name` of the entry set up, or nullptr when the
/// entry lacks it (or it is no string capability).
const char* TerminfoString(const char* name) noexcept;

/// The bytes of an instantiated terminfo string, its padding applied; none
/// for nullptr.
std::string TerminfoBytes(const char* value);

}  // namespace host

#endif  // KVL71_HOST_TERMINFO_STRING_H_
