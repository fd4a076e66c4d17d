#include "support/terminal_session.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "support/child.h"

namespace testsupport {
namespace {

constexpr const char* kDoneMark = "<<terminal-session-done>>";

// The standard output of the shell command `command`.
std::string OutputOf(const std::string& command) {
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("popen failed: " + command);
  std::string out;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  pclose(pipe);
  return out;
}

}  // namespace

PaneCapture RunInTerminal(const std::string& command) {
  static int sessions = 0;
  TempDir dir;
  const std::string socket = "kvl71-test-" + std::to_string(getpid()) + "-" +
                             std::to_string(++sessions);
  const std::string tmux = "tmux -L " + socket + " ";
  WriteFile(dir / "session.sh",
            command + "\nprintf '%s\\n' '" + kDoneMark + "'\nexec sleep 30\n");
  const std::string start = tmux + "-f /dev/null new-session -d -x 80 -y 25 'sh " +
                            dir / "session.sh" + "'";
  if (std::system(start.c_str()) != 0) throw std::runtime_error("tmux did not start");
  PaneCapture capture;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    capture.text = OutputOf(tmux + "capture-pane -p");
    if (capture.text.find(kDoneMark) != std::string::npos) break;
    if (std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  capture.escaped = OutputOf(tmux + "capture-pane -p -e");
  std::system((tmux + "kill-server").c_str());
  return capture;
}

}  // namespace testsupport
