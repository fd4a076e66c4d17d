// The failures of a run. Every failure has one number and one fixed message;
// the fatal error report shows the message, the exit status is the number.
#ifndef KVL71_PRIMS_ERRORS_H_
#define KVL71_PRIMS_ERRORS_H_

#include <string_view>

enum class ErrorCode : int {
  IllegalFunctionCall = 5,
  Overflow = 6,
  OutOfMemory = 7,
  SubscriptOutOfRange = 9,
  DivisionByZero = 11,
  TypeMismatch = 13,
  OutOfStringSpace = 14,
  DeviceTimeout = 24,
  DeviceFault = 25,
  OutOfPaper = 27,
  BadFileNameOrNumber = 52,
  FileNotFound = 53,
  BadFileMode = 54,
  FileAlreadyOpen = 55,
  DeviceIOError = 57,
  DiskFull = 61,
  InputPastEndOfFile = 62,
  BadFileName = 64,
  TooManyFiles = 67,
  DeviceUnavailable = 68,
  PermissionDenied = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
  PathFileAccessError = 75,
  PathNotFound = 76,
};

/// The fixed message of `code`, as the report shows it.
std::string_view ErrorMessage(ErrorCode code);

#endif  // KVL71_PRIMS_ERRORS_H_
