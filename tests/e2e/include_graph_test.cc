// The includes of the sources: no circle of modules (a module is foo.h with
// foo.cc), and each layer includes only its own layer and those below it:
// the host at the bottom, the primitives above it, the header job above
// them, main.cc on top.
// Only the host includes system headers beyond the C++ standard library's
// (POSIX, the C library's own, the terminal's).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Module ("prims/run") -> the modules its files include.
using IncludeGraph = std::map<std::string, std::set<std::string>>;

std::string ModuleOf(const std::string& path_under_src) {
  return fs::path(path_under_src).replace_extension().generic_string();
}

// Calls `visit` with each source file (.h, .cc) under `src` and its module.
void ForEachSource(const fs::path& src,
                   const std::function<void(const fs::path&, const std::string&)>& visit) {
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cc") continue;
    visit(entry.path(), ModuleOf(fs::relative(entry.path(), src).generic_string()));
  }
}

// What the #include lines of `file` name, as the first group of `include`
// matches them, in order.
std::vector<std::string> IncludesOf(const fs::path& file, const std::regex& include) {
  std::vector<std::string> included;
  std::ifstream in(file);
  std::string line;
  std::smatch match;
  while (std::getline(in, line)) {
    if (std::regex_search(line, match, include)) included.push_back(match[1].str());
  }
  return included;
}

IncludeGraph ReadIncludeGraph(const fs::path& src) {
  static const std::regex kInclude(R"(^\s*#\s*include\s+"([^"]+)\")");
  IncludeGraph graph;
  ForEachSource(src, [&graph](const fs::path& file, const std::string& module) {
    std::set<std::string>& includes = graph[module];
    for (const std::string& name : IncludesOf(file, kInclude)) {
      const std::string included = ModuleOf(name);
      if (included != module) includes.insert(included);
    }
  });
  return graph;
}

// The first circle found, as "a -> b -> a"; empty when there is none.
std::string FindCircle(const IncludeGraph& graph) {
  enum class Mark { kNone, kOnPath, kDone };
  std::map<std::string, Mark> marks;
  std::vector<std::string> path;
  std::string circle;
  std::function<bool(const std::string&)> visit = [&](const std::string& module) {
    marks[module] = Mark::kOnPath;
    path.push_back(module);
    const auto found = graph.find(module);
    if (found != graph.end()) {
      for (const std::string& next : found->second) {
        if (marks[next] == Mark::kOnPath) {
          for (auto at = std::find(path.begin(), path.end(), next); at != path.end(); ++at) {
            circle += *at + " -> ";
          }
          circle += next;
          return true;
        }
        if (marks[next] == Mark::kNone && visit(next)) return true;
      }
    }
    path.pop_back();
    marks[module] = Mark::kDone;
    return false;
  };
  for (const auto& [module, includes] : graph) {
    if (marks[module] == Mark::kNone && visit(module)) break;
  }
  return circle;
}

// The layer of a module, from the bottom: host 0, prims 1, header 2, the rest
// of src/ (main.cc, version.h) 3.
int LayerOf(const std::string& module) {
  const std::string top = module.substr(0, module.find('/'));
  if (top == "host") return 0;
  if (top == "prims") return 1;
  if (top == "header") return 2;
  return 3;
}

const fs::path kSources = fs::path(KVL71_SOURCE_DIR) / "src";

// The headers of the C++20 standard library.
const std::set<std::string> kStandardHeaders = {
    "algorithm",
    "any",
    "array",
    "atomic",
    "barrier",
    "bit",
    "bitset",
    "cassert",
    "cctype",
    "cerrno",
    "cfenv",
    "cfloat",
    "charconv",
    "chrono",
    "cinttypes",
    "climits",
    "clocale",
    "cmath",
    "codecvt",
    "compare",
    "complex",
    "concepts",
    "condition_variable",
    "coroutine",
    "csetjmp",
    "csignal",
    "cstdarg",
    "cstddef",
    "cstdint",
    "cstdio",
    "cstdlib",
    "cstring",
    "ctime",
    "cuchar",
    "cwchar",
    "cwctype",
    "deque",
    "exception",
    "execution",
    "filesystem",
    "format",
    "forward_list",
    "fstream",
    "functional",
    "future",
    "initializer_list",
    "iomanip",
    "ios",
    "iosfwd",
    "iostream",
    "istream",
    "iterator",
    "latch",
    "limits",
    "list",
    "locale",
    "map",
    "memory",
    "memory_resource",
    "mutex",
    "new",
    "numbers",
    "numeric",
    "optional",
    "ostream",
    "queue",
    "random",
    "ranges",
    "ratio",
    "regex",
    "scoped_allocator",
    "semaphore",
    "set",
    "shared_mutex",
    "source_location",
    "span",
    "sstream",
    "stack",
    "stdexcept",
    "stop_token",
    "streambuf",
    "string",
    "string_view",
    "syncstream",
    "system_error",
    "thread",
    "tuple",
    "type_traits",
    "typeindex",
    "typeinfo",
    "unordered_map",
    "unordered_set",
    "utility",
    "valarray",
    "variant",
    "vector",
    "version",
};

// The system headers a file includes (<...>), in order.
std::vector<std::string> SystemIncludesOf(const fs::path& file) {
  static const std::regex kSystemInclude(R"(^\s*#\s*include\s+<([^>]+)>)");
  return IncludesOf(file, kSystemInclude);
}

// A header the host alone may include: neither the C++ standard library's
// nor the compiler's own intrinsics (emmintrin.h and its kind).
bool IsHostHeader(const std::string& header) {
  return !kStandardHeaders.contains(header) && !header.ends_with("intrin.h");
}

TEST(IncludeGraph, NoCircleOfModules) {
  const IncludeGraph graph = ReadIncludeGraph(kSources);
  ASSERT_TRUE(graph.count("prims/run") && graph.count("host/files")) << "sources not found";
  EXPECT_EQ(FindCircle(graph), "");
}

TEST(IncludeGraph, ACircleIsFound) {
  const IncludeGraph graph = {{"a", {"b"}}, {"b", {"c"}}, {"c", {"b"}}, {"d", {"a"}}};
  EXPECT_EQ(FindCircle(graph), "b -> c -> b");
  EXPECT_EQ(FindCircle({{"a", {"b"}}, {"b", {"c"}}, {"d", {"b"}}}), "");
}

TEST(IncludeGraph, EachLayerIncludesOnlyTheLayersBelow) {
  for (const auto& [module, includes] : ReadIncludeGraph(kSources)) {
    for (const std::string& included : includes) {
      EXPECT_LE(LayerOf(included), LayerOf(module)) << module << " includes " << included;
    }
  }
}

TEST(IncludeGraph, OnlyTheHostIncludesSystemHeaders) {
  int files = 0;
  ForEachSource(kSources, [&files](const fs::path& file, const std::string& module) {
    ++files;
    if (LayerOf(module) == 0) return;
    for (const std::string& header : SystemIncludesOf(file)) {
      EXPECT_FALSE(IsHostHeader(header)) << module << " includes <" << header << ">";
    }
  });
  EXPECT_GT(files, 10) << "sources not found";
  EXPECT_TRUE(IsHostHeader("getopt.h"));
  EXPECT_TRUE(IsHostHeader("sys/stat.h"));
  EXPECT_TRUE(IsHostHeader("stdio.h"));
  EXPECT_FALSE(IsHostHeader("cstdio"));
}

}  // namespace
