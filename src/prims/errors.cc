/*
 * Turns an error code into its fixed message by a linear search of a constant table that pairs the
 * two. A code without a row gets a general text, so the caller has a message to show for any
 * value.
 */
#include "prims/errors.h"

namespace {

struct ErrorEntry {
  ErrorCode code;
  std::string_view message;
};

// Rows are matched by code, not by position, so gaps in the numbers need no filler. An enumerator
// added to errors.h without a row here still compiles and gets the fallback text.
constexpr ErrorEntry kErrorTable[] = {
    {ErrorCode::IllegalFunctionCall, "Illegal function call"},
    {ErrorCode::Overflow, "Overflow"},
    {ErrorCode::OutOfMemory, "Out of memory"},
    {ErrorCode::SubscriptOutOfRange, "Subscript out of range"},
    {ErrorCode::DivisionByZero, "Division by zero"},
    {ErrorCode::TypeMismatch, "Type mismatch"},
    {ErrorCode::OutOfStringSpace, "Out of string space"},
    {ErrorCode::DeviceTimeout, "Device timeout"},
    {ErrorCode::DeviceFault, "Device fault"},
    {ErrorCode::OutOfPaper, "Out of paper"},
    {ErrorCode::BadFileNameOrNumber, "Bad file name or number"},
    {ErrorCode::FileNotFound, "File not found"},
    {ErrorCode::BadFileMode, "Bad file mode"},
    {ErrorCode::FileAlreadyOpen, "File already open"},
    {ErrorCode::DeviceIOError, "Device I/O error"},
    {ErrorCode::DiskFull, "Disk full"},
    {ErrorCode::InputPastEndOfFile, "Input past end of file"},
    {ErrorCode::BadFileName, "Bad file name"},
    {ErrorCode::TooManyFiles, "Too many files"},
    {ErrorCode::DeviceUnavailable, "Device unavailable"},
    {ErrorCode::PermissionDenied, "Permission denied"},
    {ErrorCode::DiskNotReady, "Disk not ready"},
    {ErrorCode::DiskMediaError, "Disk-media error"},
    {ErrorCode::PathFileAccessError, "Path/File access error"},
    {ErrorCode::PathNotFound, "Path not found"},
};

}  // namespace

std::string_view ErrorMessage(ErrorCode code) {
  for (const ErrorEntry& entry : kErrorTable) {
    // The view refers to a string literal, so it stays valid for the whole run.
    if (entry.code == code) return entry.message;
  }
  return "Unprintable error";
}
