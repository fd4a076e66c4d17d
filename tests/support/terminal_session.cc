/*
 * Drives programs inside a real tmux terminal and reads back what the screen shows. RunInTerminal
 * does one command from start to finish, while TerminalSession keeps a pane open for a test to
 * type into, resize and query. A session's script waits for a go file, so a test can set things up
 * before the run begins. Since the pane changes on its own time, checks poll captures until they
 * hold or time out. The remaining helpers build shell scripts that record terminal settings and
 * compare them after a signal.
 */
#include "support/terminal_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "support/child.h"

namespace testsupport {
namespace {

constexpr const char* kDoneMark = "<<terminal-session-done>>";
const char kGoFile[] = ".go";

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

// The command runs from a script file that prints a mark when it is done; the pane is polled for
// that mark, captured as text and with escapes, and the server is then killed.
PaneCapture RunInTerminal(const std::string& command) {
  TempDir dir;
  // The server's socket lies in the folder, so nothing of it outlives the run.
  const std::string tmux = "tmux -S " + ShellQuoted(dir / "tmux-socket") + " ";
  // The final sleep keeps the pane alive after the command, so there is still a screen to capture.
  WriteFile(dir / "session.sh", command + "\nprintf '%s\\n' '" + kDoneMark + "'\nexec sleep 30\n");
  const std::string start =
      tmux + "-f /dev/null new-session -d -x 80 -y 25 'sh " + dir / "session.sh" + "'";
  if (std::system(start.c_str()) != 0) throw std::runtime_error("tmux did not start");
  PaneCapture capture;
  PollUntil([&] {
    capture.text = OutputOf(tmux + "capture-pane -p");
    return capture.text.find(kDoneMark) != std::string::npos;
  });
  capture.escaped = OutputOf(tmux + "capture-pane -p -e");
  std::system((tmux + "kill-server").c_str());
  return capture;
}

// Inside single quotes the shell treats everything literally except the quote itself, which is
// written by closing, escaping and reopening: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

TerminalSession::TerminalSession(int columns, int rows, const std::string& cwd,
                                 const std::string& script)
    : socket_(cwd + "/.tmux-socket"), cwd_(cwd) {
  // The script first prints a known text, which shows that the pane is up, then waits for the go
  // file. The long sleep keeps the last screen readable after the script ends.
  WriteFile(cwd + "/.session.sh", std::string("echo ") + ShellQuoted(kTextBeforeTheRun) + "\n" +
                                      "while [ ! -e " + kGoFile + " ]; do sleep 0.02; done\n" +
                                      script + "\nexec sleep 600\n");
  Tmux("new-session -d -s main -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
       " -c " + ShellQuoted(cwd) + " 'sh .session.sh'");
  const bool ready = WaitForScreen(
      [](const Screen& screen) { return !screen.empty() && screen[0] == kTextBeforeTheRun; });
  const std::string size = std::to_string(columns) + "x" + std::to_string(rows);
  // The destructor does not run when a constructor throws, so the server has to be ended here.
  if (!ready || Format("#{pane_width}x#{pane_height}") != size) {
    Tmux("kill-server");
    throw std::runtime_error("the tmux session did not start as " + size);
  }
}

TerminalSession::~TerminalSession() { Tmux("kill-server"); }

// Only the file's existence matters to the waiting script, so it is left empty.
void TerminalSession::Go() { WriteFile(cwd_ + "/" + kGoFile, ""); }

Screen TerminalSession::Capture() const {
  Screen screen;
  std::istringstream lines(Tmux("capture-pane -p -t main"));
  for (std::string line; std::getline(lines, line);) {
    // Trailing blanks are cut so that rows compare with plain text. For a blank row the search
    // gives npos, and npos + 1 is 0, which empties the whole row.
    line.erase(line.find_last_not_of(' ') + 1);
    screen.push_back(line);
  }
  return screen;
}

bool TerminalSession::WaitForScreen(const std::function<bool(const Screen&)>& done,
                                    std::chrono::milliseconds timeout) const {
  return PollUntil([&] { return done(Capture()); }, timeout);
}

bool TerminalSession::WaitForText(const std::string& text) const {
  return WaitForScreen([&text](const Screen& screen) {
    for (const std::string& row : screen) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  });
}

void TerminalSession::SendKeys(const std::string& keys, bool literal) const {
  // With -l tmux types the characters as they are; without it, names such as C-c stand for keys.
  Tmux(std::string("send-keys -t main ") + (literal ? "-l " : "") + ShellQuoted(keys));
}

void TerminalSession::Resize(int columns, int rows) const {
  Tmux("resize-window -t main -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

std::string TerminalSession::Format(const std::string& format) const {
  std::string value = Tmux("display-message -p -t main " + ShellQuoted(format));
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

bool TerminalSession::WaitForFormat(const std::string& format, const std::string& value,
                                    std::chrono::milliseconds timeout) const {
  return PollUntil([&] { return Format(format) == value; }, timeout);
}

namespace {
constexpr const char* kScrollRegionFormat = "#{scroll_region_upper} #{scroll_region_lower}";
}  // namespace

std::string TerminalSession::ScrollRegion() const { return Format(kScrollRegionFormat); }

bool TerminalSession::WaitForScrollRegion(const std::string& value,
                                          std::chrono::milliseconds timeout) const {
  return WaitForFormat(kScrollRegionFormat, value, timeout);
}

std::string TerminalSession::Stty(const std::string& option) const {
  // stty acts on its standard input, so the pane's own terminal is redirected into it.
  return OutputOf("stty " + option + " < " + ShellQuoted(Format("#{pane_tty}")));
}

bool TerminalSession::WaitForUnreadInput(int bytes) const {
  // O_NOCTTY keeps the pane's terminal from becoming the controlling terminal of the test process.
  const int tty = ::open(Format("#{pane_tty}").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (tty < 0) return false;
  const bool held = PollUntil([tty, bytes] {
    int unread = 0;
    // FIONREAD counts the waiting bytes without taking them, so the program in the pane can still
    // read them.
    return ::ioctl(tty, FIONREAD, &unread) == 0 && unread >= bytes;
  });
  ::close(tty);
  return held;
}

std::string TerminalSession::Tmux(const std::string& arguments) const {
  // The private socket and empty configuration keep the session apart from a user's own tmux.
  // Messages are dropped, so a failed command shows up only as missing output.
  return OutputOf("tmux -S " + ShellQuoted(socket_) + " -f /dev/null " + arguments +
                  " 2>/dev/null </dev/null");
}

const std::vector<EndingSignal>& EndingSignals() {
  static const std::vector<EndingSignal> signals = {
      {"Ctrl-C", SIGINT, true}, {"SIGTERM", SIGTERM, false}, {"SIGHUP", SIGHUP, false}};
  return signals;
}

std::string RecordedRunScript(const std::string& command) {
  // The file `after` is written last; once it holds a line, `before` and `status` are complete
  // too.
  return "stty -g > before\n" + command + "\necho $? > status\nstty -g > after\n";
}

std::string SignalledRunScript(const std::string& command) {
  // Ctrl-C reaches the outer shell as well, and the trap lets it live on to record the results. A
  // caught signal is reset to its default in the child, which an ignored one would not be. Because
  // exec keeps the process number, `pid` names the command itself. The command is placed between
  // single quotes, so it must contain none.
  return "trap 'true' INT\nexec 2> shell-messages\n" +
         RecordedRunScript("sh -c 'echo $$ > pid; exec " + command + "'");
}

void ExpectEndedBySignalWithTheTerminalRestored(const TerminalSession& session,
                                                const EndingSignal& signal,
                                                const std::string& folder, int rows) {
  if (signal.by_keyboard) {
    session.SendKeys("C-c", false);
  } else {
    ::kill(std::stoi(ReadFile(folder + "/pid")), signal.number);
  }
  ASSERT_TRUE(WaitForLine(folder + "/after"));
  // A shell reports death by signal as 128 plus its number: 130 for SIGINT, 143 for SIGTERM, 129
  // for SIGHUP.
  EXPECT_EQ(ReadFile(folder + "/status"), std::to_string(128 + signal.number) + "\n");
  EXPECT_EQ(ReadFile(folder + "/after"), ReadFile(folder + "/before"));
  // Rows count from 0, so a full region on 25 rows reads "0 24".
  EXPECT_EQ(session.ScrollRegion(), "0 " + std::to_string(rows - 1));
}

std::string PrintLinesCommand(int count) {
  // The last line has no line end, which would scroll the screen once more and leave the bottom
  // row blank.
  return "i=1; while [ $i -lt " + std::to_string(count) +
         " ]; do printf 'scroll line %d\\n' $i; i=$((i + 1)); done; printf 'scroll line %d' $i\n";
}

// Needs enough lines to fill the screen. For a count of 30, the last two rows must read 29 and 30.
bool BottomRowsShowPrintedLines(const TerminalSession& session, int count) {
  return session.WaitForScreen([count](const Screen& screen) {
    const std::size_t n = screen.size();
    return n >= 2 && screen[n - 2] == "scroll line " + std::to_string(count - 1) &&
           screen[n - 1] == "scroll line " + std::to_string(count);
  });
}

bool ScreenIs(const Screen& screen, const std::vector<std::string>& rows) {
  for (std::size_t i = 0; i < screen.size(); ++i) {
    // Each pattern must match its entire row, and rows past the list must be empty: 3 patterns on
    // 25 rows require 22 blank ones.
    const std::string expected = i < rows.size() ? rows[i] : "";
    if (!std::regex_match(screen[i], std::regex(expected))) return false;
  }
  return screen.size() >= rows.size();
}

std::string Dump(const Screen& screen) {
  std::string all;
  for (const std::string& row : screen) all += "|" + row + "\n";
  return all;
}

// The key may be sent up to five times, two seconds apart, so the program must bear repeats of it.
bool TypeKeyUntilWritten(const TerminalSession& session, const std::string& key,
                         const std::string& path) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    session.SendKeys(key);
    if (WaitForLine(path, std::chrono::seconds(2))) return true;
  }
  return false;
}

}  // namespace testsupport
