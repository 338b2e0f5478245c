// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The layers of src/, read from the includes themselves: which folder may include which, and
// that platform headers stay in the backend folders. The rule is the table below; a new
// folder must be added to it before it may be included from anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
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
    {"scene/physics", {"scene/physics"}},
    {"scene", {"display", "scene", "scene/physics"}},
    {"runs", {"display", "scene", "scene/physics", "runs"}},
    {"game", {"display", "scene", "scene/physics", "game"}},
    {"solution", {"display", "scene/physics", "solution"}},
    {"shell", {"display", "scene", "scene/physics", "runs", "game", "solution", "shell"}},
    {".", {"display", "display/sdl", "display/web", "shell"}},
};

// System headers of a platform: only a backend folder may include them.
const std::regex kPlatformHeader(
    R"(^(SDL[^/]*\.h|SDL2/.*|emscripten.*|windows\.h|winuser\.h|X11/.*|unistd\.h|pthread\.h|signal\.h|fcntl\.h|poll\.h|sys/.*|dlfcn\.h|termios\.h)$)");
const std::set<std::string> kBackendFolders = {"display/headless", "display/sdl", "display/web"};

struct Include {
  std::string File;  // relative to the source root
  std::string Header;
  bool System;  // <...> rather than "..."
};

std::vector<Include> IncludesUnder(const fs::path& root) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> includes;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string extension = entry.path().extension().string();
    if (extension != ".h" && extension != ".cpp" && extension != ".inc") continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      std::smatch match;
      if (std::regex_search(line, match, kInclude)) {
        includes.push_back({fs::relative(entry.path(), root).generic_string(), match[2].str(),
                            match[1].str() == "<"});
      }
    }
  }
  return includes;
}

// The folder of a file or header relative to the source root: "display/sdl", "shell", ".".
std::string FolderOf(const std::string& path) {
  if (fs::path(path).replace_extension().generic_string() == "scene/physics")
    return "scene/physics";
  const std::string parent = fs::path(path).parent_path().generic_string();
  return parent.empty() ? "." : parent;
}

// Every include that breaks the rule, as "file: includes header (why)".
std::vector<std::string> Violations(const fs::path& root) {
  std::vector<std::string> found;
  for (const Include& include : IncludesUnder(root)) {
    const std::string folder = FolderOf(include.File);
    const auto rule = kMayInclude.find(folder);
    if (rule == kMayInclude.end()) {
      found.push_back(include.File + ": folder " + folder + " is not in the layer table");
      continue;
    }
    if (include.System) {
      if (std::regex_match(include.Header, kPlatformHeader) && !kBackendFolders.count(folder)) {
        found.push_back(include.File + ": includes <" + include.Header +
                        "> (a platform header outside the backend folders)");
      }
      continue;
    }
    const std::string target = FolderOf(include.Header);
    if (!rule->second.count(target)) {
      found.push_back(include.File + ": includes \"" + include.Header + "\" (" + folder +
                      " may not include " + target + ")");
    }
  }
  return found;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(Layers, SourceTreeKeepsItsLayers) {
  const std::vector<std::string> found = Violations(BALLISTICS_SOURCE_DIR "/src");
  EXPECT_TRUE(found.empty()) << Joined(found);
}

// A copy of src/ with one file planted in it breaks the rule, and the check names it.
class PlantedInclude : public ::testing::TestWithParam<std::vector<std::string>> {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    copy_ = fs::temp_directory_path() / ("ballistics_layers_" + name);
    fs::remove_all(copy_);
    fs::copy(BALLISTICS_SOURCE_DIR "/src", copy_, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(copy_); }
  fs::path copy_;
};

TEST_P(PlantedInclude, IsNamedWithItsFileAndInclude) {
  const std::string& file = GetParam()[0];
  const std::string& line = GetParam()[1];
  ASSERT_TRUE(Violations(copy_).empty());
  std::ofstream(copy_ / file) << "#pragma once\n" << line << "\n";
  const std::vector<std::string> found = Violations(copy_);
  ASSERT_EQ(found.size(), 1u) << Joined(found);
  EXPECT_EQ(found[0].rfind(file + ": includes ", 0), 0u) << found[0];
  EXPECT_NE(found[0].find(GetParam()[2]), std::string::npos) << found[0];
}

INSTANTIATE_TEST_SUITE_P(
    Layers, PlantedInclude,
    ::testing::Values(
        std::vector<std::string>{"scene/planted.h", "#include \"shell/screen.h\"",
                                 "scene may not include shell"},
        std::vector<std::string>{"display/planted.h", "#include \"display/sdl/sdl_backend.h\"",
                                 "display may not include display/sdl"},
        std::vector<std::string>{"runs/planted.h",
                                 "#include \"display/headless/headless_backend.h\"",
                                 "runs may not include display/headless"},
        std::vector<std::string>{"solution/planted.h", "#include \"scene/scene.h\"",
                                 "solution may not include scene"},
        std::vector<std::string>{"scene/physics.h", "#include \"display/display.h\"",
                                 "scene/physics may not include display"},
        std::vector<std::string>{"game/planted.h", "#include <SDL.h>", "platform header"},
        std::vector<std::string>{"display/planted.cpp", "#include <unistd.h>", "platform header"},
        std::vector<std::string>{"shell/planted.h", "#include <emscripten.h>", "platform header"}),
    [](const ::testing::TestParamInfo<std::vector<std::string>>& info) {
      std::string name = info.param[0];
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name + "_" + std::to_string(info.index);
    });

}  // namespace
