#include "host/terminfo_string.h"

// Last: term.h defines the capability names as macros.
#include <term.h>

namespace host {

namespace {

// Where tputs hands its bytes, one at a time.
std::string* g_collected = nullptr;

int CollectByte(int byte) {
  g_collected->push_back(static_cast<char>(byte));
  return byte;
}

}  // namespace

const char* TerminfoString(const char* name) noexcept {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return nullptr;
  return value;
}

std::string TerminfoBytes(const char* value) {
  std::string bytes;
  if (value == nullptr) return bytes;
  g_collected = &bytes;
  tputs(value, 1, CollectByte);
  g_collected = nullptr;
  return bytes;
}

}  // namespace host
