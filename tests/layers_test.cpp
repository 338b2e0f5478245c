// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The layers of src/, read from what the compiler and the binary tools say of the files rather
// than from their text: the includes from the preprocessor's line markers (the files it really
// entered, and from which line), the calls from the relocations of each object file (with the
// line its debug information gives), the types declared ahead from the compiler's dump of the
// translation unit. Which folder may include which, and what a core folder may use outside the
// program, is the one table cmake/layers.txt, which CMake reads too. The page's scripts
// (web/**/*.js) are held to the table's list of the loader's private names.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "support/files.h"

namespace {

namespace fs = std::filesystem;

struct Layer {
  bool platform = false;
  std::set<std::string> mayInclude;
  std::vector<std::regex> allow;  // what the folder alone may use of what the table forbids
};

struct Table {
  std::map<std::string, Layer> layers;  // by folder of src/
  std::set<std::string> headers;        // the standard headers a core file may include
  std::vector<std::regex> use;          // what a core object may refer to
  std::vector<std::regex> forbid;       // ... but not this
  std::set<std::string> page;           // the loader's names the page may not touch
  std::map<std::string, std::set<std::string>> hooks;  // of them, what each hook may touch
};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  return {std::istream_iterator<std::string>(in), {}};
}

using ballistics::testing::ReadFile;

Table ReadTable() {
  Table table;
  std::istringstream in(ReadFile(BALLISTICS_SOURCE_DIR "/cmake/layers.txt"));
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> words = Words(line);
    if (words.empty() || words[0][0] == '#') continue;
    const std::string kind = words[0];
    words.erase(words.begin());
    if (kind == "folder") {
      Layer& layer = table.layers[words.at(0)];
      layer.platform = words.at(2) == "platform";
      layer.mayInclude.insert(words.begin() + 3, words.end());
    } else if (kind == "allow") {
      Layer& layer = table.layers[words.at(0)];
      for (std::size_t i = 1; i < words.size(); ++i) layer.allow.emplace_back(words[i]);
    } else if (kind == "hook") {
      table.hooks[words.at(0)].insert(words.begin() + 1, words.end());
    } else if (kind == "header") {
      table.headers.insert(words.begin(), words.end());
    } else {
      for (const std::string& word : words) {
        if (kind == "use") table.use.emplace_back(word);
        if (kind == "forbid") table.forbid.emplace_back(word);
        if (kind == "page") table.page.insert(word);
      }
    }
  }
  return table;
}

// The folder of a path relative to the source root: "display/sdl", "shell", ".".
std::string FolderOf(const fs::path& path) {
  const std::string parent = path.parent_path().generic_string();
  return parent.empty() ? "." : parent;
}

// `path` relative to `root` when it lies below it, else empty.
fs::path Below(const fs::path& root, const fs::path& path) {
  const fs::path relative = path.lexically_normal().lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") return {};
  return relative;
}

// A file the guard compiles: its source, the compiler's arguments without the output and the
// source, and the object file it reads the symbols of.
struct Unit {
  fs::path source;
  std::string arguments;
  fs::path object;
};

struct Output {
  int status;
  std::string out;
  std::string errors;
};

Output RunCommand(const std::string& command, const fs::path& scratch) {
  const std::string out = (scratch.string() + ".out"), errors = (scratch.string() + ".err");
  const int status = std::system((command + " >" + out + " 2>" + errors).c_str());
  Output result{status, ReadFile(out), ReadFile(errors)};
  fs::remove(out);
  fs::remove(errors);
  return result;
}

// The folders the compiler finds <...> headers in, longest first. `scratch` names the files its
// word goes to: each test has its own, as ctest may run them at once.
std::vector<fs::path> SystemFolders(const fs::path& scratch) {
  const Output output =
      RunCommand(std::string(BALLISTICS_CXX) + " -xc++ -E -v - </dev/null", scratch);
  std::vector<fs::path> folders;
  std::istringstream in(output.errors);
  bool inList = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find("End of search list") != std::string::npos) inList = false;
    if (inList && !line.empty() && line[0] == ' ') folders.push_back(fs::path(line.substr(1)));
    if (line.find("<...> search starts here") != std::string::npos) inList = true;
  }
  std::sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
    return a.string().size() > b.string().size();
  });
  return folders;
}

// The name a system header is included by: its path below the folder it was found in.
std::string HeaderName(const fs::path& path, const std::vector<fs::path>& folders) {
  for (const fs::path& folder : folders) {
    const fs::path name = Below(folder, path);
    if (!name.empty()) return name.generic_string();
  }
  return path.generic_string();
}

// The source root as the units' quoted include folder, spelled so that the preprocessor's
// markers tell a header found through it ("src/./display/keys.h") from one found beside the
// including file or by a path from it ("src/display/keys.h", "src/game/../shell/x.h").
std::string ThroughRoot(const fs::path& root) { return root.string() + "/."; }

// "file:line: " of a place the compiler names, relative to the root where it is below it.
std::string Where(const fs::path& root, const fs::path& file, int line) {
  const fs::path relative = Below(root, file);
  return (relative.empty() ? file.generic_string() : relative.generic_string()) + ":" +
         std::to_string(line) + ": ";
}

// The includes of one unit, from the line markers of its preprocessed text: each file the
// preprocessor entered, and the line of the including file of src/ it was entered from.
void CheckIncludes(const Table& table, const fs::path& root, const Unit& unit,
                   const std::vector<fs::path>& folders, std::set<fs::path>& entered,
                   std::vector<std::string>& found) {
  const fs::path scratch = unit.object.string() + ".i";
  const Output output = RunCommand(
      std::string(BALLISTICS_CXX) + " " + unit.arguments + " -E " + unit.source.string(), scratch);
  {
    // The compiler's own word: "file:line:column: fatal error: ... No such file ...".
    static const std::regex kError(R"(^(.+?):(\d+):\d+: (?:fatal )?error: (.*)$)");
    std::istringstream in(output.errors);
    for (std::string line; std::getline(in, line);) {
      std::smatch match;
      if (std::regex_match(line, match, kError)) {
        found.push_back(Where(root, match[1].str(), std::stoi(match[2].str())) +
                        "does not compile: " + match[3].str());
      }
    }
  }
  struct Open {
    fs::path file;
    int line;
  };
  std::vector<Open> stack;
  std::map<std::string, fs::path> paths;  // each file's name as written, made plain once
  std::istringstream in(output.out);
  for (std::string line; std::getline(in, line);) {
    // A line marker: # NUMBER "FILE" FLAGS...
    const std::size_t quote = line.find(" \"");
    const std::size_t end = line.rfind('"');
    if (!line.starts_with("# ") || quote == std::string::npos || end <= quote + 1 ||
        line.find_first_not_of("0123456789", 2) != quote) {
      if (!stack.empty()) ++stack.back().line;
      continue;
    }
    const std::string written = line.substr(quote + 2, end - quote - 2);
    auto known = paths.find(written);
    if (known == paths.end()) {
      known = paths.emplace(written, fs::path(written).lexically_normal()).first;
    }
    const fs::path& file = known->second;
    const int number = std::stoi(line.substr(2, quote - 2));
    const std::vector<std::string> flags = Words(line.substr(end + 1));
    const bool entering = !flags.empty() && flags[0] == "1";
    const bool leaving = !flags.empty() && flags[0] == "2";
    if (entering && !stack.empty()) {
      const fs::path from = Below(root, stack.back().file);
      if (!from.empty()) {
        const std::string folder = FolderOf(from);
        const auto layer = table.layers.find(folder);
        const std::string where = Where(root, stack.back().file, stack.back().line);
        const fs::path inSource = Below(root, file);
        if (layer == table.layers.end()) {
          // Reported once for the unit below.
        } else if (!inSource.empty()) {
          const std::string to = FolderOf(inSource);
          if (!layer->second.mayInclude.count(to)) {
            found.push_back(where + "includes " + inSource.generic_string() + " (" + folder +
                            " may not include " + to + ")");
          }
          // Beside a file of src/ itself is through the root too.
          const bool named = written.starts_with(ThroughRoot(root) + "/") ||
                             (folder == "." && written == (root / inSource).string());
          if (!named) {
            found.push_back(where + "includes " + inSource.generic_string() +
                            " by a path from its own folder (a header is named from src/)");
          }
        } else if (!layer->second.platform) {
          const std::string name = HeaderName(file, folders);
          if (!table.headers.count(name)) {
            found.push_back(where + "includes <" + name +
                            "> (not a standard C++ header: platform headers belong to a backend)");
          }
        }
      }
      stack.push_back({file, number});
      entered.insert(file);
    } else if (leaving) {
      while (!stack.empty() && stack.back().file != file) stack.pop_back();
      if (!stack.empty()) stack.back().line = number;
    } else if (stack.empty() || stack.back().file != file) {
      stack.push_back({file, number});  // the unit itself, or the command line's own lines
      entered.insert(file);
    } else {
      stack.back().line = number;
    }
  }
}

// Whether a pattern matches the whole of `name`.
bool MatchesAny(const std::vector<std::regex>& patterns, const std::string& name) {
  for (const std::regex& pattern : patterns) {
    if (std::regex_match(name, pattern)) return true;
  }
  return false;
}

// The entity a demangled name names, without its template arguments and its parameters:
// "void std::this_thread::sleep_for<long, ...>(...)" -> "void std::this_thread::sleep_for".
std::string EntityOf(const std::string& name) {
  std::string entity;
  int depth = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (depth == 0 && name.compare(i, 8, "operator") == 0) {
      // The operator's own signs are no brackets: "operator<<", "operator()".
      std::size_t end = i + 8;
      while (end < name.size() &&
             std::string_view("<>=!+-*/%&|^~[]()").find(name[end]) != std::string_view::npos &&
             !(name[end] == '(' && end > i + 8 && name[end - 1] != '(')) {
        ++end;
      }
      entity += name.substr(i, end - i);
      i = end - 1;
    } else if (name[i] == '<' || name[i] == '(') {
      ++depth;
    } else if (name[i] == '>' || name[i] == ')') {
      --depth;
    } else if (depth == 0) {
      entity += name[i];
    }
  }
  while (!entity.empty() && entity.back() == ' ') entity.pop_back();
  return entity;
}

// Whether a pattern matches anywhere in the entity a name names (a demangled name may begin
// with its type, and its template arguments name other entities).
bool MentionsAny(const std::vector<std::regex>& patterns, const std::string& name) {
  const std::string entity = EntityOf(name);
  for (const std::regex& pattern : patterns) {
    if (std::regex_search(entity, pattern)) return true;
  }
  return false;
}

// What the object of a core unit refers to: every reference of its relocations, at the line
// of src/ the debug information gives for it (the outermost of an inlined call). A name outside
// the program may be used if the table allows it and does not forbid it; a name the table
// forbids may not be used even where the object holds its code (a template of a header).
void CheckSymbols(const Table& table, const Layer& layer, const fs::path& root, const Unit& unit,
                  std::vector<std::string>& found) {
  const std::string object = unit.object.string();
  const Output undefined = RunCommand("nm -C --undefined-only " + object, object + ".nm");
  ASSERT_EQ(undefined.status, 0) << undefined.errors;
  std::set<std::string> outside;
  static const std::regex kUndefined(R"(^\s*U (.+)$)");
  std::istringstream names(undefined.out);
  for (std::string line; std::getline(names, line);) {
    std::smatch match;
    if (std::regex_match(line, match, kUndefined)) outside.insert(match[1].str());
  }
  std::map<std::string, bool> verdicts;  // a name is judged once however often it is used
  const auto refused = [&](const std::string& name) {
    const auto known = verdicts.find(name);
    if (known != verdicts.end()) return known->second;
    const bool verdict =
        !MentionsAny(layer.allow, name) &&
        (MentionsAny(table.forbid, name) || (outside.count(name) && !MatchesAny(table.use, name)));
    return verdicts[name] = verdict;
  };
  // The refused references by section: offset and name. A record is "OFFSET TYPE NAME" with
  // the addend after the name ("getenv-0x0000000000000004").
  const Output relocations = RunCommand("objdump -r -C " + object, object + ".r");
  ASSERT_EQ(relocations.status, 0) << relocations.errors;
  const std::string kRecords = "RELOCATION RECORDS FOR [";
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> references;
  std::string section;
  std::istringstream in(relocations.out);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(kRecords)) {
      section = line.substr(kRecords.size(), line.rfind(']') - kRecords.size());
      continue;
    }
    const std::size_t offsetEnd = line.find(' ');
    if (section.starts_with(".debug") || offsetEnd == 0 || offsetEnd == std::string::npos ||
        line.find_first_not_of("0123456789abcdef") != offsetEnd) {
      continue;
    }
    const std::size_t typeAt = line.find_first_not_of(' ', offsetEnd);
    const std::size_t nameAt = line.find_first_not_of(' ', line.find(' ', typeAt));
    if (nameAt == std::string::npos) continue;
    std::string name = line.substr(nameAt);
    const std::size_t sign = name.find_last_of("+-");
    if (sign != std::string::npos && name.compare(sign + 1, 2, "0x") == 0) name.resize(sign);
    if (refused(name)) references[section].emplace_back("0x" + line.substr(0, offsetEnd), name);
  }
  std::set<std::string> named;  // the names reported with a line
  std::vector<std::string> unplaced;
  const std::string file = Below(root, unit.source).generic_string();
  for (const auto& [name, uses] : references) {
    std::string command = "addr2line -i -a -e " + object + " -j " + name;
    for (const auto& use : uses) command += " " + use.first;
    const Output lines = RunCommand(command, object + ".a2l");
    // Each address is followed by its frames, innermost first: the last under src/ is the
    // program's own line that made the reference.
    std::map<std::string, std::string> placeOf;
    std::string address;
    std::istringstream frames(lines.out);
    static const std::regex kFrame(R"(^(.+):(\d+)(?: \(discriminator \d+\))?$)");
    for (std::string line; std::getline(frames, line);) {
      std::smatch match;
      if (line.starts_with("0x")) {
        address = "0x" + line.substr(line.find_first_not_of("0x"));
      } else if (std::regex_match(line, match, kFrame) && !Below(root, match[1].str()).empty()) {
        placeOf[address] = Where(root, match[1].str(), std::stoi(match[2].str()));
      }
    }
    for (const auto& [offset, symbol] : uses) {
      const std::string trimmed = "0x" + offset.substr(offset.find_first_not_of("0x"));
      const auto place = placeOf.find(trimmed);
      if (place == placeOf.end()) {
        unplaced.push_back(symbol);
        continue;
      }
      named.insert(symbol);
      found.push_back(place->second + "uses " + EntityOf(symbol) +
                      " (only a backend may reach the machine)");
    }
  }
  // A reference from a header's code alone (the body of a standard template) is named with the
  // file only, and only where nothing of the file's own lines is.
  for (const std::string& symbol : named.empty() ? unplaced : std::vector<std::string>()) {
    if (named.insert(symbol).second) {
      found.push_back(file + ": uses " + EntityOf(symbol) +
                      " (only a backend may reach the machine)");
    }
  }
}

bool IsHeader(const fs::path& file) {
  static const std::set<std::string> kSources = {".cpp", ".cc", ".cxx", ".c"};
  return !kSources.count(file.extension().string());
}

// The types a core unit's headers declare in the global namespace, from the compiler's dump of the
// translation unit: the program's own are in its namespace, so a type there is another's (a
// platform type declared ahead, `struct SDL_Window;`) and belongs to a backend. The dump names
// a declaration's file by its last part alone; `entered` (the files the unit read) gives the
// whole, where it is the only one of that name.
void CheckGlobalTypes(const fs::path& root, const Unit& unit, const std::set<fs::path>& entered,
                      std::vector<std::string>& found) {
  const fs::path dumps = unit.object.string() + ".dump";
  fs::remove_all(dumps);
  fs::create_directories(dumps);
  RunCommand(std::string(BALLISTICS_CXX) + " " + unit.arguments + " -fsyntax-only -fdump-lang-raw" +
                 " -dumpdir " + dumps.string() + "/ " + unit.source.string(),
             dumps / "run");
  std::string dump;
  for (const auto& entry : fs::directory_iterator(dumps)) {
    if (entry.path().extension() == ".raw") dump = ReadFile(entry.path());
  }
  fs::remove_all(dumps);
  if (dump.empty() && found.empty()) {
    found.push_back(Below(root, unit.source).generic_string() +
                    ": the compiler wrote no dump of it (the guard reads GCC's -fdump-lang-raw)");
  }
  std::map<std::string, std::vector<fs::path>> byName;
  for (const fs::path& file : entered) byName[file.filename().string()].push_back(file);
  // The nodes: "@12  kind  field: value ...", continued on indented lines. Only the type
  // declarations are gathered; the names of those that count are looked up after.
  const std::string_view text = dump;
  const auto nodeAt = [&](std::size_t at) {
    std::size_t end = at;
    do {
      end = text.find('\n', end + 1);
    } while (end != std::string_view::npos && end + 1 < text.size() && text[end + 1] == ' ');
    return text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
  };
  const auto field = [](std::string_view node, std::string_view key) {
    const std::size_t at = node.find(" " + std::string(key) + ": ");
    if (at == std::string_view::npos) return std::string();
    const std::size_t start = node.find_first_not_of(' ', at + key.size() + 3);
    const std::size_t end = node.find_first_of(" \n", start);
    return std::string(node.substr(start, end == std::string_view::npos ? end : end - start));
  };
  const auto idOf = [](std::string_view node) {
    return std::string(node.substr(0, node.find(' ')));
  };
  struct Declaration {
    std::string name, scope, place;
    bool type;  // else a namespace
  };
  std::vector<Declaration> types;
  std::string global;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t kindAt = text.find_first_not_of(' ', text.find(' ', at));
    if (kindAt == std::string_view::npos) break;
    const bool type = text.compare(kindAt, 10, "type_decl ") == 0;
    if (type || text.compare(kindAt, 15, "namespace_decl ") == 0) {
      const std::string_view node = nodeAt(at);
      types.push_back({field(node, "name"), field(node, "scpe"), field(node, "srcp"), type});
    } else if (global.empty() && text.compare(kindAt, 22, "translation_unit_decl ") == 0) {
      global = idOf(nodeAt(at));
    }
    at = text.find("\n@", at);
    if (at == std::string_view::npos) break;
    ++at;
  }
  const auto identifier = [&](const std::string& id) {
    const std::size_t at = text.find("\n" + id + " ");
    if (at == std::string_view::npos) return std::string();
    const std::string_view node = nodeAt(at + 1);
    const std::size_t strg = node.find("strg: ");
    const std::string length = field(node, "lngt");
    if (strg == std::string_view::npos || length.empty()) return std::string();
    return std::string(node.substr(strg + 6, std::stoul(length)));
  };
  for (const Declaration& type : types) {
    const std::size_t colon = type.place.rfind(':');
    if (type.scope != global || colon == std::string::npos) continue;
    const auto files = byName.find(type.place.substr(0, colon));
    if (files == byName.end() || files->second.size() != 1) continue;
    const fs::path file = files->second.front();
    if (Below(root, file).empty() || !IsHeader(file)) continue;
    const std::string name = identifier(type.name);
    // The program's namespace, and the standard library's for its specialisations (std::hash).
    if (!type.type && (name == "ballistics" || name == "std")) continue;
    found.push_back(Where(root, file, std::stoi(type.place.substr(colon + 1))) + "declares " +
                    (type.type ? "" : "namespace ") + name +
                    " outside the program's namespace (a platform type belongs to a backend)");
  }
}

// Every break of the rules in `units`, as "file:line: what (why)", sorted.
// Runs `work(i)` for every i below `count`, on four threads.
template <typename Work>
void OnFourThreads(std::size_t count, const Work& work) {
  std::atomic<std::size_t> next = 0;
  std::vector<std::future<void>> threads;
  for (int thread = 0; thread < 4; ++thread) {
    threads.push_back(std::async(std::launch::async, [&] {
      for (std::size_t i; (i = next++) < count;) work(i);
    }));
  }
  for (auto& thread : threads) thread.get();
}

std::vector<std::string> Violations(const fs::path& root, const std::vector<Unit>& units) {
  const Table table = ReadTable();
  const std::vector<fs::path> folders =
      SystemFolders(fs::path(BALLISTICS_BINARY_DIR) /
                    ("layers_search_" + std::to_string(std::hash<std::string>()(root.string()))));
  std::vector<std::vector<std::string>> found(units.size());
  std::vector<std::set<fs::path>> entered(units.size());
  std::vector<const Layer*> layers(units.size());
  OnFourThreads(units.size(), [&](std::size_t i) {
    const Unit& unit = units[i];
    const std::string folder = FolderOf(Below(root, unit.source));
    const auto layer = table.layers.find(folder);
    if (layer == table.layers.end()) {
      found[i].push_back(Below(root, unit.source).generic_string() + ": folder " + folder +
                         " is not in the layer table");
      return;
    }
    layers[i] = &layer->second;
    CheckIncludes(table, root, unit, folders, entered[i], found[i]);
    if (layer->second.platform) return;
    if (fs::exists(unit.object)) {
      CheckSymbols(table, layer->second, root, unit, found[i]);
    } else if (found[i].empty()) {
      found[i].push_back(Below(root, unit.source).generic_string() +
                         ": no object file to read (build the program first)");
    }
  });
  // The global types of the core's headers: the compiler's dump of a unit is large, so only
  // as many units are dumped as read every header of a core folder once.
  std::set<fs::path> read;
  std::vector<std::size_t> dumped;
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (!layers[i] || layers[i]->platform) continue;
    bool more = false;
    for (const fs::path& file : entered[i]) {
      const fs::path inSource = Below(root, file);
      const auto layer = table.layers.find(FolderOf(inSource));
      more |= !inSource.empty() && IsHeader(file) && layer != table.layers.end() &&
              !layer->second.platform && read.insert(file).second;
    }
    if (more) dumped.push_back(i);
  }
  OnFourThreads(dumped.size(), [&](std::size_t i) {
    CheckGlobalTypes(root, units[dumped[i]], entered[dumped[i]], found[dumped[i]]);
  });
  // In the order of the files and their lines, each finding once.
  const auto key = [](const std::string& line) {
    static const std::regex kPlace(R"(^([^:]+)(?::(\d+))?: )");
    std::smatch match;
    std::regex_search(line, match, kPlace);
    return std::make_tuple(match[1].str(), match[2].matched ? std::stoi(match[2].str()) : 0, line);
  };
  std::set<std::tuple<std::string, int, std::string>> all;
  for (const std::vector<std::string>& lines : found) {
    for (const std::string& line : lines) all.insert(key(line));
  }
  std::vector<std::string> lines;
  for (const auto& entry : all) lines.push_back(std::get<2>(entry));
  return lines;
}

// The program's own units, as the build compiled them (compile_commands.json), each with the
// layers' staged include folders traded for the source root in quotes alone: the guard sees
// which file an include reaches, and a header of src/ named in angle brackets is not found.
std::vector<Unit> BuildUnits(const fs::path& root) {
  const std::string commands = ReadFile(BALLISTICS_BINARY_DIR "/compile_commands.json");
  static const std::regex kEntry(
      R"re("directory": "([^"]*)",\s*"command": "((?:[^"\\]|\\.)*)",\s*"file": "([^"]*)")re");
  std::vector<Unit> units;
  for (auto it = std::sregex_iterator(commands.begin(), commands.end(), kEntry);
       it != std::sregex_iterator(); ++it) {
    const fs::path source = (*it)[3].str();
    if (Below(root, source).empty()) continue;
    // The command as the shell reads it: JSON's \" and \\ unescaped.
    const std::string command =
        std::regex_replace((*it)[2].str(), std::regex(R"(\\(["\\]))"), "$1");
    const std::vector<std::string> words = Words(command);
    Unit unit{source, "-iquote " + ThroughRoot(root), {}};
    for (std::size_t i = 1; i < words.size(); ++i) {
      if (words[i] == "-o") {
        unit.object = fs::path((*it)[1].str()) / words.at(++i);
      } else if (words[i] == "-c") {
        ++i;
      } else if (!words[i].starts_with("-I" BALLISTICS_BINARY_DIR "/layers/")) {
        unit.arguments += " " + words[i];
      }
    }
    units.push_back(unit);
  }
  return units;
}

// The page's scripts (the folder's and its subfolders'): every name of the loader's they touch,
// as "file:line: touches name". A name is a word outside comments and texts that no "." or
// property name qualifies.
std::vector<std::string> PageViolations(const fs::path& folder) {
  const Table table = ReadTable();
  std::vector<std::string> found;
  std::set<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().extension() == ".js" || entry.path().extension() == ".mjs") {
      files.insert(entry.path());
    }
  }
  static const std::regex kWord(R"([A-Za-z_$][\w$]*)");
  for (const fs::path& file : files) {
    const std::string text = ReadFile(file);
    // The lines of each hook the page hands the loader: Module["name"] = function ... "};".
    std::map<int, const std::set<std::string>*> inHook;
    {
      std::istringstream lines(text);
      const std::set<std::string>* hook = nullptr;
      int number = 0;
      for (std::string row; std::getline(lines, row);) {
        ++number;
        for (const auto& [name, names] : table.hooks) {
          if (row.starts_with("Module[\"" + name + "\"] = function")) hook = &names;
        }
        if (hook) inHook[number] = hook;
        if (row == "};") hook = nullptr;
      }
    }
    int line = 1;
    for (std::size_t i = 0; i < text.size();) {
      const char c = text[i];
      if (c == '\n') ++line;
      if (text.compare(i, 2, "//") == 0) {
        i = text.find('\n', i);
        if (i == std::string::npos) break;
        continue;
      }
      if (text.compare(i, 2, "/*") == 0) {
        const std::size_t end = text.find("*/", i + 2);
        for (std::size_t j = i; j < end && j < text.size(); ++j) line += text[j] == '\n';
        i = end == std::string::npos ? text.size() : end + 2;
        continue;
      }
      if (c == '"' || c == '\'' || c == '`') {
        for (++i; i < text.size() && text[i] != c; ++i) {
          if (text[i] == '\\') ++i;
          if (i < text.size() && text[i] == '\n') ++line;
        }
        ++i;
        continue;
      }
      std::smatch match;
      if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$') {
        const std::string rest = text.substr(i, 64);
        std::regex_search(rest, match, kWord);
        const std::string word = match[0].str();
        std::size_t before = i;
        while (before > 0 && (text[before - 1] == ' ' || text[before - 1] == '\t')) --before;
        std::size_t after = i + word.size();
        while (after < text.size() && (text[after] == ' ' || text[after] == '\t')) ++after;
        // page.name, or { name: ... } (a property of the page's own object).
        const bool qualified =
            (before > 0 && text[before - 1] == '.') ||
            (before > 0 && (text[before - 1] == '{' || text[before - 1] == ',') &&
             after < text.size() && text[after] == ':');
        const auto hook = inHook.find(line);
        const bool hooked = hook != inHook.end() && hook->second->count(word);
        if (!qualified && !hooked && table.page.count(word)) {
          found.push_back(fs::relative(file, folder).generic_string() + ":" + std::to_string(line) +
                          ": touches " + word + " (the loader's own, not the page's)");
        }
        i += word.size();
        continue;
      }
      ++i;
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
  const fs::path root = fs::path(BALLISTICS_SOURCE_DIR "/src").lexically_normal();
  const std::vector<Unit> units = BuildUnits(root);
  // Every source the build compiles on this system is read: the others are the Windows
  // build's (*_windows.cpp), the browser's (display/web, web_main.cpp) and, in a build without
  // the desktop program, the desktop's.
  const bool desktop = BALLISTICS_DESKTOP_BUILT;
  std::set<fs::path> read;
  for (const Unit& unit : units) read.insert(Below(root, unit.source));
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path file = Below(root, entry.path());
    const std::string name = file.generic_string();
    if (file.extension() == ".cpp" && !name.ends_with("_windows.cpp") &&
        !name.starts_with("display/web/") && name != "web_main.cpp" &&
        (desktop || (!name.starts_with("display/sdl/") && name != "desktop_main.cpp"))) {
      EXPECT_TRUE(read.count(file)) << name << " is not in compile_commands.json";
    }
  }
  EXPECT_EQ(Joined(Violations(root, units)), "");
}

TEST(Guard, PageTouchesNothingOfTheLoader) {
  EXPECT_EQ(Joined(PageViolations(BALLISTICS_SOURCE_DIR "/web")), "");
}

// tests/layers/src is a small tree with breaks planted in it (and files that break nothing:
// a backend may reach the platform, a comment or a text may name what code may not). The
// guard compiles each file on its own as the build would, with debug lines.
TEST(Guard, NamesEveryPlantedBreakWithItsFileAndLine) {
  const fs::path root = fs::path(BALLISTICS_SOURCE_DIR "/tests/layers/src").lexically_normal();
  const fs::path objects = fs::path(BALLISTICS_BINARY_DIR) / "layers_plants";
  fs::remove_all(objects);
  std::vector<Unit> units;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), root);
    const fs::path object = objects / (relative.generic_string() + ".o");
    fs::create_directories(object.parent_path());
    Unit unit{entry.path(), "-std=c++20 -O0 -g -x c++ -iquote " + ThroughRoot(root), object};
    const Output built = RunCommand(std::string(BALLISTICS_CXX) + " " + unit.arguments + " -c " +
                                        entry.path().string() + " -o " + object.string(),
                                    object);
    (void)built;  // a file that does not compile is named by its includes' check
    units.push_back(unit);
  }
  const std::string kPlatform =
      " (not a standard C++ header: platform headers belong to a backend)";
  const std::string kMachine = " (only a backend may reach the machine)";
  const std::string kBeside = " by a path from its own folder (a header is named from src/)";
  const std::string kAhead =
      " outside the program's namespace (a platform type belongs to a backend)";
  const std::vector<std::string> expected = {
      "display/ahead.h:5: declares SDL_Window" + kAhead,
      "display/ahead.h:6: declares Display" + kAhead,
      "display/ahead.h:6: declares _XDisplay" + kAhead,
      "display/ahead.h:12: declares namespace Gdiplus" + kAhead,
      "display/angle_brackets.h:5: does not compile: display/keys.h: No such file or directory",
      "display/backend_header.cpp:4: does not compile: display/sdl/sdl_backend.h: No such file or "
      "directory",
      "display/frame.cpp:5: includes display/output/layout.h (display may not include "
      "display/output)",
      "display/headless/headless_clock.cpp:7: uses std::chrono::_V2::steady_clock::now" + kMachine,
      "display/headless/headless_clock.cpp:8: uses getenv" + kMachine,
      "display/platform.inc:3: does not compile: Windows.h: No such file or directory",
      "extra/new_folder.h: folder extra is not in the layer table",
      "game/angle_upward.cpp:5: does not compile: shell/main_menu.h: No such file or directory",
      "game/beside.cpp:3: includes game/game.h" + kBeside,
      "game/digraph.cpp:4: includes <X11/Xlib.h>" + kPlatform,
      "game/include_next.cpp:3: includes <SDL2/SDL.h>" + kPlatform,
      "game/includes.cpp:3: includes shell/main_menu.h (game may not include shell)",
      "game/includes.cpp:3: includes shell/main_menu.h" + kBeside,
      "game/includes.cpp:7: does not compile: game/missing.h: No such file or directory",
      "game/upward.hpp:4: includes shell/main_menu.h (game may not include shell)",
      "runs/directives.cpp:4: includes <unistd.h>" + kPlatform,
      "runs/directives.cpp:5: includes <sys/stat.h>" + kPlatform,
      "runs/directives.cpp:7: includes <fcntl.h>" + kPlatform,
      "runs/directives.cpp:9: uses getpid" + kMachine,
      "runs/directives.cpp:9: uses open" + kMachine,
      "runs/environment.cpp:8: uses getenv" + kMachine,
      "runs/environment.cpp:9: uses secure_getenv" + kMachine,
      "runs/environment.cpp:10: uses getenv" + kMachine,
      "runs/environment.cpp:11: uses getenv" + kMachine,
      "runs/gl.ipp:3: includes <dlfcn.h>" + kPlatform,
      "scene/clock.cpp:10: uses std::random_device::operator()" + kMachine,
      "scene/clock.cpp:10: uses std::random_device::random_device" + kMachine,
      "scene/clock.cpp:10: uses std::random_device::~random_device" + kMachine,
      "scene/clock.cpp:11: uses std::chrono::_V2::system_clock::now" + kMachine,
      "scene/clock.cpp:12: uses time" + kMachine,
      "scene/clock.cpp:13: uses void std::this_thread::sleep_for" + kMachine,
      "scene/clock.cpp:14: uses usleep" + kMachine,
      "scene/files.cpp:4: includes <fstream>" + kPlatform,
      "scene/files.cpp:8: uses std::basic_ifstream::basic_ifstream" + kMachine,
      "scene/files.cpp:9: uses fopen" + kMachine,
      "scene/files.cpp:10: uses std::basic_ofstream&& std::operator<<" + kMachine,
      "scene/files.cpp:10: uses std::basic_ofstream::basic_ofstream" + kMachine,
      "scene/files.cpp:10: uses std::basic_ofstream::~basic_ofstream" + kMachine,
      "scene/files.cpp:11: uses std::basic_ifstream::~basic_ifstream" + kMachine,
      "scene/physics/problem.h:5: includes display/keys.h (scene/physics may not include display)",
      "scene/processes.cpp:8: uses system" + kMachine,
      "scene/processes.cpp:9: uses popen" + kMachine,
      "scene/processes.cpp:10: uses freopen" + kMachine,
      "scene/processes.cpp:10: uses stdout" + kMachine,
      "scene/processes.cpp:11: uses remove" + kMachine,
      "scene/processes.cpp:14: uses std::cin" + kMachine,
      "scene/sdl.h:4: includes <SDL2/SDL_stdinc.h>" + kPlatform,
      "scene/streams.h:4: includes <fstream>" + kPlatform,
      "shell/io.cpp:3: does not compile: io.h: No such file or directory",
      "solution/dirent.cpp:3: includes <dirent.h>" + kPlatform,
      "solution/sideways.h:5: includes game/game.h (solution may not include game)",
      "solution/solution.cpp:5: includes scene/scene.h (solution may not include scene)",
  };
  EXPECT_EQ(Joined(Violations(root, units)), Joined(expected));
}

TEST(Guard, NamesEveryLoaderNameThePageTouches) {
  const std::vector<std::string> expected = {
      "page/sound.js:5: touches ABORT (the loader's own, not the page's)",
      "page/sound.js:5: touches wasmExports (the loader's own, not the page's)",
      "page.js:7: touches wasmMemory (the loader's own, not the page's)",
      "page.js:15: touches abort (the loader's own, not the page's)",
      "page.js:15: touches wasmBinaryFile (the loader's own, not the page's)",
  };
  EXPECT_EQ(Joined(PageViolations(BALLISTICS_SOURCE_DIR "/tests/layers/web")), Joined(expected));
}

}  // namespace
