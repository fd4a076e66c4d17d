/*
 * Builds the address and bytes of a fatal error report, and throws the error itself. Both raising
 * functions meet in RaiseRefusal, where the site of the step in progress wins over the one passed
 * in.
 */
#include "prims/run.h"

#include <cstdio>
#include <string>

namespace {

// 16-bit FNV-1a folding of the call site's file name: stable for one build.
uint16_t HashFileName(const char* name) noexcept {
  uint32_t hash = 2166136261u;
  for (const char* p = name; *p != '\0'; ++p) {
    hash ^= static_cast<unsigned char>(*p);
    hash *= 16777619u;
  }
  // The high half is mixed in, so the bits the cast drops still count.
  return static_cast<uint16_t>(hash ^ (hash >> 16));
}

}  // namespace

CodeLocation LocationOf(const CallSite& site) noexcept {
  return CodeLocation{HashFileName(site.file_name()), static_cast<uint16_t>(site.line())};
}

std::string FatalReport(ErrorCode code, CodeLocation where) {
  // Two 16-bit values print as four digits each; the colon and the closing zero make 10 bytes.
  char address[10];
  std::snprintf(address, sizeof address, "%04X:%04X", where.segment, where.offset);
  std::string report = "\r\n";
  report += ErrorMessage(code);
  report += " in module ";
  report += kModuleName;
  report += " at address ";
  report += address;
  report += "\r\n";
  return report;
}

void RaiseFatalError(ErrorCode code, CallSite site) { RaiseRefusal(code, 0, site); }

void RaiseRefusal(ErrorCode code, int system_error, CallSite site) {
  throw FatalError{code, LocationOf(run_internal::g_in_step ? run_internal::g_step_site : site),
                   system_error};
}
