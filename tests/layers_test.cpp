// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The layers of src/, read from the files themselves: which folder may include which, that
// only the backend folders reach the platform (its headers, the environment, the command line,
// files), and that every include names what it means. The rules are the tables below; a new
// folder must be added to them before it may be included from anywhere. The compiler keeps the
// same layers through each library's include path (the staged headers in CMakeLists.txt).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Folder of src/ (the entry points are the folder ".") -> the folders it may include. The
// physics part of scene/ (scene/physics.*) counts as a folder of its own.
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"display", {"display"}},
    {"display/headless", {"display", "display/headless"}},
    {"display/sdl", {"display", "display/sdl"}},
    {"display/web", {"display", "display/web"}},
    {"display/testing", {"display", "display/testing"}},
    {"scene/physics", {"scene/physics"}},
    {"scene", {"display", "scene", "scene/physics"}},
    {"runs", {"display", "scene", "scene/physics", "runs"}},
    {"game", {"display", "scene", "scene/physics", "game"}},
    {"solution", {"display", "scene/physics", "solution"}},
    {"shell", {"display", "scene", "scene/physics", "runs", "game", "solution", "shell"}},
    {".", {"display", "display/sdl", "display/web", "display/testing", "scene", "shell"}},
};

// The folders that talk to the platform: they alone include its headers, read the
// environment and the command line, and open files.
const std::set<std::string> kBackendFolders = {"display/headless", "display/sdl", "display/web"};

// What every other folder may include in angle brackets: the C++ standard library, without the
// headers that reach the machine (files, signals, long jumps).
const std::set<std::string> kStandardHeaders = [] {
  std::istringstream names(
      "algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat "
      "charconv chrono cinttypes climits clocale cmath compare complex concepts "
      "condition_variable coroutine cstdarg cstddef cstdint cstdio cstdlib cstring ctime "
      "cuchar cwchar cwctype deque exception execution format forward_list functional future "
      "initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale "
      "map memory memory_resource mutex new numbers numeric optional ostream queue random "
      "ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span "
      "sstream stack stdexcept stop_token streambuf string string_view syncstream system_error "
      "thread tuple type_traits typeindex typeinfo unordered_map unordered_set utility "
      "valarray variant vector version");
  return std::set<std::string>(std::istream_iterator<std::string>(names), {});
}();

// Words of code (comments and literals left out) that reach the platform.
const std::regex kPlatformCall(R"(\w*getenv\b|\bargv\b|\bfopen\b|\b[io]?fstream\b|\bopen\s*\()");

// The files read: every kind of C++ source and header.
const std::set<std::string> kSourceExtensions = {".h",   ".hpp", ".hh", ".hxx", ".ipp", ".tcc",
                                                 ".inc", ".cpp", ".cc", ".cxx", ".c"};

// The folder of a path relative to the source root: "display/sdl", "shell", ".", and
// "scene/physics" for the physics part of scene/.
std::string FolderOf(const fs::path& path) {
  if (fs::path(path).replace_extension().generic_string() == "scene/physics") {
    return "scene/physics";
  }
  const std::string parent = path.parent_path().generic_string();
  return parent.empty() ? "." : parent;
}

// A line with its comments and its string and character literals blanked out; `inComment`
// carries a block comment over to the next line.
std::string CodeOf(const std::string& line, bool& inComment) {
  std::string code;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (inComment) {
      if (line.compare(i, 2, "*/") == 0) {
        inComment = false;
        ++i;
      }
      continue;
    }
    if (line.compare(i, 2, "//") == 0) break;
    if (line.compare(i, 2, "/*") == 0) {
      inComment = true;
      ++i;
      continue;
    }
    if (line[i] == '"' || line[i] == '\'') {
      const char quote = line[i];
      for (++i; i < line.size() && line[i] != quote; ++i) {
        if (line[i] == '\\') ++i;
      }
      code += ' ';
      continue;
    }
    code += line[i];
  }
  return code;
}

// Every break of the rules under `root`, as "file:line: what (why)", in the order read.
std::vector<std::string> Violations(const fs::path& root) {
  static const std::regex kIncludeLine(R"(^\s*#\s*include\b\s*(.*)$)");
  static const std::regex kInclude(R"(^\s*([<"])([^>"]+)[>"]\s*(//.*)?$)");
  std::vector<std::string> found;
  std::set<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && kSourceExtensions.count(entry.path().extension().string())) {
      files.insert(fs::relative(entry.path(), root));
    }
  }
  for (const fs::path& file : files) {
    const std::string name = file.generic_string();
    const std::string folder = FolderOf(file);
    const auto rule = kMayInclude.find(folder);
    if (rule == kMayInclude.end()) {
      found.push_back(name + ": folder " + folder + " is not in the layer table");
      continue;
    }
    const bool backend = kBackendFolders.count(folder) > 0;
    std::ifstream in(root / file);
    bool inComment = false;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
      const std::string where = name + ":" + std::to_string(++lineNumber) + ": ";
      const bool wasInComment = inComment;
      const std::string code = CodeOf(line, inComment);
      std::smatch match;
      if (!wasInComment && std::regex_search(line, match, kIncludeLine)) {
        const std::string target = match[1].str();
        if (!std::regex_match(target, match, kInclude)) {
          found.push_back(where + "includes " + target + " (not a header named in quotes or <>)");
          continue;
        }
        const bool angle = match[1].str() == "<";
        const std::string header = match[2].str();
        const std::string written = angle ? "<" + header + ">" : "\"" + header + "\"";
        const fs::path path = fs::path(header).lexically_normal();
        const bool inSource =
            !path.is_absolute() && *path.begin() != ".." && fs::is_regular_file(root / path);
        if (angle && inSource) {
          found.push_back(where + "includes " + written + " (a header of src/ in angle brackets)");
        } else if (angle && !backend && !kStandardHeaders.count(header)) {
          found.push_back(where + "includes " + written +
                          " (not a standard C++ header: platform headers belong to a backend)");
        } else if (!angle && !inSource) {
          found.push_back(where + "includes " + written + " (no such header under src/)");
        } else if (!angle && !rule->second.count(FolderOf(path))) {
          found.push_back(where + "includes " + written + " (" + folder + " may not include " +
                          FolderOf(path) + ")");
        }
        continue;
      }
      if (!backend && std::regex_search(code, match, kPlatformCall)) {
        found.push_back(where + "uses " + match[0].str() +
                        " (the environment, the command line and files belong to a backend)");
      }
    }
  }
  return found;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(Guard, SourceTreeKeepsItsLayers) {
  const std::vector<std::string> found = Violations(BALLISTICS_SOURCE_DIR "/src");
  EXPECT_TRUE(found.empty()) << Joined(found);
}

// tests/layers/src is a small tree with one break planted per file (and files that break
// nothing: a backend may reach the platform, a comment or a text may name what code may not).
TEST(Guard, NamesEveryPlantedBreakWithItsFileAndInclude) {
  const std::string kPlatform =
      " (not a standard C++ header: platform headers belong to a backend)";
  const std::string kOutside = " (the environment, the command line and files belong to a backend)";
  const std::vector<std::string> expected = {
      "display/angle_brackets.h:5: includes <display/keys.h> (a header of src/ in angle brackets)",
      "display/backend_header.cpp:4: includes <display/sdl/sdl_backend.h> (a header of src/ in "
      "angle brackets)",
      "display/platform.inc:3: includes <Windows.h>" + kPlatform,
      "extra/new_folder.h: folder extra is not in the layer table",
      "game/angle_upward.cpp:5: includes <shell/main_menu.h> (a header of src/ in angle brackets)",
      "game/command_line.cpp:6: uses argv" + kOutside,
      "game/includes.cpp:3: includes \"../shell/main_menu.h\" (no such header under src/)",
      "game/includes.cpp:4: includes \"game/missing.h\" (no such header under src/)",
      "game/includes.cpp:5: includes \"main_menu.h\" (no such header under src/)",
      "game/includes.cpp:7: includes GAME_HEADER (not a header named in quotes or <>)",
      "game/upward.hpp:4: includes \"shell/main_menu.h\" (game may not include shell)",
      "runs/environment.cpp:8: uses getenv" + kOutside,
      "runs/environment.cpp:9: uses secure_getenv" + kOutside,
      "runs/gl.ipp:3: includes <GL/gl.h>" + kPlatform,
      "scene/files.cpp:7: uses ifstream" + kOutside,
      "scene/files.cpp:8: uses fopen" + kOutside,
      "scene/files.cpp:9: uses open(" + kOutside,
      "scene/files.cpp:10: uses ofstream" + kOutside,
      "scene/physics.h:5: includes \"display/keys.h\" (scene/physics may not include display)",
      "scene/sdl3.h:4: includes <SDL3/SDL.h>" + kPlatform,
      "scene/streams.h:4: includes <fstream>" + kPlatform,
      "shell/io.cpp:3: includes <io.h>" + kPlatform,
      "solution/dirent.cpp:3: includes <dirent.h>" + kPlatform,
      "solution/sideways.h:5: includes \"game/game.h\" (solution may not include game)",
      "solution/solution.cpp:5: includes \"scene/scene.h\" (solution may not include scene)",
  };
  EXPECT_EQ(Joined(Violations(BALLISTICS_SOURCE_DIR "/tests/layers/src")), Joined(expected));
}

}  // namespace
