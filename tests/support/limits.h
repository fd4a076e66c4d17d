// Test support: what a child process is given before it runs code that meets
// a real fault: a file-size limit (a full disk), no free handle, an
// unprivileged user (denied access).
#ifndef KVL71_TESTS_SUPPORT_LIMITS_H_
#define KVL71_TESTS_SUPPORT_LIMITS_H_

namespace testsupport {

/// In a child: files grow to at most `bytes`. With `ignore_sigxfsz`, SIGXFSZ
/// is ignored, so a write past the limit is refused (EFBIG) or short instead
/// of killing the child.
bool LimitFileSize(long bytes, bool ignore_sigxfsz = true);

/// In a child: opening one more handle fails with EMFILE.
bool UseUpHandles();

/// In a child: at most `count` handles open at once.
bool LimitOpenFiles(long count);

/// True when a child can be made to run as another, unprivileged user: the
/// tests run as root.
bool CanBecomeNobody();

/// In a child: become the unprivileged user and group 65534 (nobody), with
/// no supplementary groups.
bool BecomeNobody();

/// The reason a test that needs another user is skipped.
inline constexpr const char* kNeedsRoot = "needs root to run a child as the user nobody";

}  // namespace testsupport

#endif  // KVL71_TESTS_SUPPORT_LIMITS_H_
