#include "prims/textfile.h"

// Provisional channels on std::FILE, until the real ones land.
#include <cstdio>
#include <map>
#include <string>

#include "prims/run.h"

namespace {
struct Chan {
  std::FILE* f;
  bool input;
};
std::map<int, Chan> g_chans;

std::string HostPath(std::string_view name) {
  std::string s(name);
  if (s.size() >= 2 && s[1] == ':') s = s.substr(2);
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  return s;
}
}  // namespace

Text NormalizeFileName(std::string_view name) { return Text(name); }

void OpenForInput(ChannelNumber channel, std::string_view name) {
  std::FILE* f = std::fopen(HostPath(name).c_str(), "rb");
  if (f == nullptr) RaiseFatalError(ErrorCode::FileNotFound);
  g_chans[channel] = Chan{f, true};
}

void OpenForOutput(ChannelNumber channel, std::string_view name) {
  std::FILE* f = std::fopen(HostPath(name).c_str(), "wb");
  if (f == nullptr) RaiseFatalError(ErrorCode::PathNotFound);
  g_chans[channel] = Chan{f, false};
}

bool AtEndOfFile(ChannelNumber channel) {
  std::FILE* f = g_chans.at(channel).f;
  const int c = std::fgetc(f);
  if (c == EOF || c == 0x1A) return true;
  std::ungetc(c, f);
  return false;
}

void ReadLineInto(ChannelNumber channel, Text& line) {
  std::FILE* f = g_chans.at(channel).f;
  line.Clear();
  for (;;) {
    const int c = std::fgetc(f);
    if (c == EOF || c == 0x1A) return;
    if (c == '\r') {
      const int d = std::fgetc(f);
      if (d != '\n' && d != EOF) std::ungetc(d, f);
      return;
    }
    line.Append(static_cast<char>(c));
  }
}

Text ReadLine(ChannelNumber channel) {
  Text line;
  ReadLineInto(channel, line);
  return line;
}

void WriteText(ChannelNumber channel, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), g_chans.at(channel).f);
}

void WriteLineEnd(ChannelNumber channel) { WriteText(channel, "\r\n"); }

void CloseChannel(ChannelNumber channel) {
  auto it = g_chans.find(channel);
  if (it == g_chans.end()) return;
  std::fclose(it->second.f);
  g_chans.erase(it);
}

void CloseAllChannels() {
  while (!g_chans.empty()) CloseChannel(g_chans.begin()->first);
}
