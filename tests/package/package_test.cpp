// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The packages a school installs: the .deb and the .rpm that cpack made from this build
// (tests/package/make_packages.cmake), read back with Debian's and RPM's own tools.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"

namespace ballistics {
namespace {

namespace fs = std::filesystem;

// The paths and the version are macros from the build, so the tests compare the packages with the
// very build that made them. Objects in one source file are initialised in the order they are
// defined, so these three must stay above kDeb and kRpm, which are put together from them before
// main runs.
const std::string kVersion = BALLISTICS_VERSION;
const fs::path kPackageDir = PACKAGE_DIR;
const fs::path kSourceDir = BALLISTICS_SOURCE_DIR;

// The teacher's guide and the worksheets this build rendered (cmake/teaching_docs.cmake).
std::vector<fs::path> TeachingFiles() {
  // The build passes the list as one string with '|' between the paths. Empty pieces are dropped,
  // so "a.pdf||b.pdf" gives two files and an empty list gives none, not one empty path. The order
  // of the list is kept, and the test of the teaching material relies on it for the first entry.
  std::vector<fs::path> files;
  std::istringstream list(BALLISTICS_TEACHING_FILES);
  for (std::string file; std::getline(list, file, '|');) {
    if (!file.empty()) files.emplace_back(file);
  }
  return files;
}

// Every file the packages install, the directories apart.
std::vector<std::string> PackageFiles() {
  std::vector<std::string> files = {
      "/usr/bin/ballistics",
      "/usr/share/applications/ballistics.desktop",
      "/usr/share/doc/ballistics/changelog.gz",
      "/usr/share/doc/ballistics/copyright",
      "/usr/share/icons/hicolor/128x128/apps/ballistics.png",
      "/usr/share/icons/hicolor/256x256/apps/ballistics.png",
      "/usr/share/icons/hicolor/64x64/apps/ballistics.png",
      "/usr/share/man/man6/ballistics.6.gz",
      "/usr/share/metainfo/" BALLISTICS_APP_ID ".metainfo.xml",
  };
  // Only the file name survives: a worksheet rendered anywhere in the build tree is expected
  // directly in the document folder.
  for (const fs::path& file : TeachingFiles()) {
    files.push_back("/usr/share/doc/ballistics/" + file.filename().string());
  }
  // The tests compare whole vectors, so this list and the one read from a package must both be
  // sorted the same way before they meet.
  std::sort(files.begin(), files.end());
  return files;
}
const std::vector<std::string> kPackageFiles = PackageFiles();

// What a shell command left behind. A Status of -1 stands for no exit code at all: the pipe could
// not be opened, or the shell did not end by exiting.
struct Result {
  int Status = -1;
  std::string Output;  // standard output and standard error together
};

// Makes one shell word of any text. Nothing is special to the shell inside single quotes except
// the quote itself, so each quote closes the word, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs the command through the shell and collects its output until end of file. The redirection is
// appended to the end of the text, so in a list of commands it would cover only the last one; the
// callers pass a single command each. Arguments that may hold spaces or wildcards have to go
// through Quote first.
Result RunShell(const std::string& command) {
  Result result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t count;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.Output.append(buffer, count);
  // pclose waits for the shell and returns a wait status, not an exit code, hence the macros. A
  // tool the shell cannot find comes back as 127.
  const int status = pclose(pipe);
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

using ballistics::testing::OnPath;

// Splits at newlines and leaves empty lines out, so the final newline of a tool's output, or blank
// lines between its entries, add no entry to compare.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

using ballistics::testing::ReadFile;

// The two formats name the same machine and join the parts differently: version 1.2.3 gives
// ballistics_1.2.3_amd64.deb and ballistics-1.2.3.x86_64.rpm. A file under another name counts as
// not built, and its tests are skipped.
const fs::path kDeb = kPackageDir / ("ballistics_" + kVersion + "_amd64.deb");
const fs::path kRpm = kPackageDir / ("ballistics-" + kVersion + ".x86_64.rpm");

// These are macros because GTEST_SKIP returns from the function it stands in: inside a helper it
// would leave only the helper, and the test would go on. They belong directly in a test body or in
// SetUp.
#define SKIP_WITHOUT(tool) \
  if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed"
#define SKIP_WITHOUT_PACKAGE(path) \
  if (!fs::exists(path)) GTEST_SKIP() << "no " << (path).filename().string() << " was built"

// The shared libraries the program asks the dynamic linker for.
std::vector<std::string> NeededLibraries(const fs::path& binary) {
  // The dynamic section is printed with lines such as "  NEEDED   libm.so.6", of which the last
  // word is kept. A failed objdump has no such line and gives an empty list, so callers assert
  // that the list is not empty before they draw anything from it.
  const Result dump = RunShell("objdump -p " + Quote(binary.string()));
  std::vector<std::string> needed;
  const std::regex line(R"(^\s*NEEDED\s+(\S+)$)");
  for (const std::string& text : Lines(dump.Output)) {
    std::smatch match;
    if (std::regex_match(text, match, line)) needed.push_back(match[1]);
  }
  return needed;
}

// The .deb unpacked into a folder of its own.
class DebPackage : public ::testing::Test {
 protected:
  // A skip or a fatal failure here keeps the test body from running, so the bodies can count on an
  // unpacked package under root_.
  void SetUp() override {
    SKIP_WITHOUT("dpkg-deb");
    SKIP_WITHOUT_PACKAGE(kDeb);
    // The process number and the test's name keep tests that run side by side out of each other's
    // folders. The folder is removed first in case an earlier process with the same number left
    // one behind.
    root_ = fs::temp_directory_path() /
            ("ballistics-deb-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    ASSERT_EQ(RunShell("dpkg-deb -x " + Quote(kDeb.string()) + " " + Quote(root_.string())).Status,
              0);
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when SetUp skipped. root_ is still empty then, and there is
    // nothing to remove.
    if (!root_.empty()) fs::remove_all(root_);
  }
  std::string Field(const std::string& name) const {
    // Standard error is part of the output, so a failed query shows up as a value that does not
    // match. The tool ends the value with a newline, which is cut off for the exact comparisons.
    std::string value = RunShell("dpkg-deb -f " + Quote(kDeb.string()) + " " + name).Output;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  fs::path root_;
};

TEST_F(DebPackage, CarriesTheProjectVersionAndExactlyTheProgramsFiles) {
  EXPECT_EQ(Field("Package"), "ballistics");
  EXPECT_EQ(Field("Version"), kVersion);
  EXPECT_EQ(Field("Architecture"), "amd64");
  EXPECT_EQ(Field("Section"), "education");

  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    // Paths are made relative to the unpacking folder and given a leading slash, so
    // root_/usr/bin/ballistics reads /usr/bin/ballistics as in kPackageFiles. The iterator
    // promises no order, hence the sort after the loop.
    if (!entry.is_directory()) files.push_back("/" + fs::relative(entry.path(), root_).string());
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, kPackageFiles);

  const std::string changelog =
      RunShell("gzip -dc " + Quote((root_ / "usr/share/doc/ballistics/changelog.gz").string()))
          .Output;
  // rfind with position 0 can match only at the very start, so this asks whether the text begins
  // with the entry of this version; a later entry for it would not do. The same idiom serves as
  // "starts with" in the tests below.
  EXPECT_EQ(changelog.rfind("ballistics (" + kVersion + ") ", 0), 0u) << changelog;
  const std::string manual =
      RunShell("gzip -dc " + Quote((root_ / "usr/share/man/man6/ballistics.6.gz").string())).Output;
  EXPECT_NE(manual.find(".TH BALLISTICS 6 "), std::string::npos) << manual;
  EXPECT_NE(manual.find("\"ballistics " + kVersion + "\""), std::string::npos) << manual;
}

// The guide and the worksheets, as this build printed them, among the package's documents.
TEST_F(DebPackage, CarriesTheTeachersGuideAndTheWorksheets) {
  const std::vector<fs::path> teaching = TeachingFiles();
  ASSERT_FALSE(teaching.empty()) << "this build renders no teaching material "
                                    "(BALLISTICS_TEACHING_DOCS is off)";
  EXPECT_EQ(teaching.front().filename(), "teachers-guide-ru.pdf");
  for (const fs::path& file : teaching) {
    const fs::path installed = root_ / "usr/share/doc/ballistics" / file.filename();
    const std::string bytes = ReadFile(installed);
    // The printed material is PDF, the checker of the variants a web page.
    const std::string magic = file.extension() == ".html" ? "<!DOCTYPE html>" : "%PDF-";
    EXPECT_EQ(bytes.rfind(magic, 0), 0u) << installed;
    // Comparing every byte catches a stale copy from an earlier build, which would pass the check
    // of its first bytes.
    EXPECT_EQ(bytes, ReadFile(file)) << installed << " is not " << file;
  }
}

// Each package named in Depends ships one of the libraries the program links, and each of
// those libraries comes from a package named in Depends.
TEST_F(DebPackage, DependsOnThePackagesOfTheLibrariesItLinks) {
  SKIP_WITHOUT("objdump");
  SKIP_WITHOUT("dpkg-architecture");
  // The program is taken from the unpacked package, so the libraries are those of the file a user
  // would get.
  const std::vector<std::string> needed = NeededLibraries(root_ / "usr/bin/ballistics");
  ASSERT_FALSE(needed.empty());
  std::string multiarch = RunShell("dpkg-architecture -qDEB_HOST_MULTIARCH").Output;
  // Cuts the trailing newline. If nothing else is in the text, find_last_not_of gives npos, npos +
  // 1 wraps to 0 and the whole string is erased.
  multiarch.erase(multiarch.find_last_not_of('\n') + 1);

  std::set<std::string> owners;
  for (const std::string& library : needed) {
    // The quotes keep the star from the shell, so dpkg does the matching. The pattern ends with
    // the library's name and therefore matches that file alone, not one with a longer suffix. dpkg
    // searches the packages installed on this machine, so the libraries must have come from
    // packages here.
    const Result search = RunShell("dpkg -S " + Quote("*/" + multiarch + "/" + library));
    ASSERT_EQ(search.Status, 0) << library << " belongs to no installed package";
    std::set<std::string> found;
    // Lines "package:arch: path" (or "package: path"); dpkg's warnings are left aside.
    const std::regex owner(
        R"(^([a-z0-9][a-z0-9+.-]*)(:[a-z0-9]+)?(, [^ :,]+(:[a-z0-9]+)?)*: /.*$)");
    // From "libc6:amd64: /usr/lib/x86_64-linux-gnu/libm.so.6" the first group takes "libc6". A
    // warning has no path right after its first colon and does not match. Development packages are
    // passed over, as the program does not need them to run.
    for (const std::string& line : Lines(search.Output)) {
      std::smatch match;
      if (std::regex_match(line, match, owner) &&
          match[1].str().find("-dev") == std::string::npos) {
        found.insert(match[1]);
      }
    }
    // With no owner, or with two, there would be no single name to expect in Depends, so the test
    // stops here.
    ASSERT_EQ(found.size(), 1u) << library << ":\n" << search.Output;
    owners.insert(*found.begin());
  }

  std::set<std::string> depends;
  // Splits "libc6 (>= 2.38), libfoo" at the commas and keeps each name up to the first space or
  // bracket: "libc6" and "libfoo". For a name with nothing after it find_first_of gives npos, and
  // substr then simply runs to the end.
  std::istringstream list(Field("Depends"));
  for (std::string item; std::getline(list, item, ',');) {
    const std::size_t start = item.find_first_not_of(' ');
    depends.insert(item.substr(start, item.find_first_of(" (", start) - start));
  }
  EXPECT_EQ(depends, owners) << "Depends: " << Field("Depends");
}

// The voice the program speaks with when F8 turns it on, with a Russian voice of its own.
TEST_F(DebPackage, RecommendsSpeechDispatcherWithARussianVoice) {
  EXPECT_EQ(Field("Recommends"), "speech-dispatcher, speech-dispatcher-espeak-ng");
}

TEST_F(DebPackage, LintianFindsNoErrorAndOnlyExplainedTags) {
  SKIP_WITHOUT("lintian");
  // A display limit of 0 lifts lintian's cap on repeated tags, so no occurrence is hidden. The
  // verdict comes from the printed tags; the exit status is not looked at.
  const Result lintian =
      RunShell("lintian --display-info --tag-display-limit 0 " + Quote(kDeb.string()));
  const std::string explained = ReadFile(kSourceDir / "packaging/lintian.md");
  // From "W: ballistics: some-tag details" this takes the severity "W" and the tag "some-tag".
  // Lines of another shape, such as notes, are skipped.
  const std::regex tagLine(R"(^([EWIPXO]): ballistics[^:]*: (\S+).*$)");
  for (const std::string& line : Lines(lintian.Output)) {
    std::smatch match;
    if (!std::regex_match(line, match, tagLine)) continue;
    // A build given no maintainer's address names none (packaging/lintian.md).
    if (!BALLISTICS_CONTACT_HAS_ADDRESS &&
        ((match[2] == "malformed-contact" && line.find("Maintainer") != std::string::npos) ||
         (match[2] == "syntax-error-in-debian-changelog" &&
          line.find("trailer") != std::string::npos))) {
      continue;
    }
    // An error fails even when lintian.md explains it; the explanation only helps the milder tags.
    // The backticks in the search below keep a tag from passing as part of a longer one.
    EXPECT_NE(match[1], "E") << line;
    EXPECT_NE(explained.find("`" + match[2].str() + "`"), std::string::npos)
        << "not explained in packaging/lintian.md: " << line;
  }
  // These three hold whatever lintian.md says: explaining such a tag there does not make the test
  // pass.
  EXPECT_EQ(lintian.Output.find("no-copyright-file"), std::string::npos) << lintian.Output;
  EXPECT_EQ(lintian.Output.find("no-changelog"), std::string::npos) << lintian.Output;
  EXPECT_EQ(lintian.Output.find("changelog-file-missing"), std::string::npos) << lintian.Output;
}

TEST_F(DebPackage, DesktopEntryAndMetainfoValidate) {
  SKIP_WITHOUT("desktop-file-validate");
  SKIP_WITHOUT("appstreamcli");
  const fs::path entry = root_ / "usr/share/applications/ballistics.desktop";
  const Result desktop = RunShell("desktop-file-validate " + Quote(entry.string()));
  EXPECT_EQ(desktop.Status, 0) << desktop.Output;
  EXPECT_EQ(desktop.Output.find("error:"), std::string::npos) << desktop.Output;
  const std::string text = ReadFile(entry);
  // The newline in front ties each key to the start of a line, so "Name=" is not found inside
  // another key. Entries that also end in a newline must match the whole line; the others only
  // have to be present, with any value.
  for (const char* line :
       {"\nName=Ballistics\n", "\nName[ru]=Баллистика\n", "\nComment=", "\nComment[ru]=",
        "\nKeywords=", "\nKeywords[ru]=", "\nCategories=Education;Science;Physics;\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " missing from:\n" << text;
  }

  const fs::path metainfo = root_ / ("usr/share/metainfo/" BALLISTICS_APP_ID ".metainfo.xml");
  // Without the network option the validator would try to reach the addresses in the file, and the
  // result would depend on the connection.
  const Result validation = RunShell("appstreamcli validate --no-net " + Quote(metainfo.string()));
  EXPECT_EQ(validation.Status, 0) << validation.Output;
  const std::string xml = ReadFile(metainfo);
  // The tag is left open after the version because further attributes, such as a date, may follow
  // it.
  EXPECT_NE(xml.find("<release version=\"" + kVersion + "\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("<project_license>GPL-3.0-or-later</project_license>"), std::string::npos);
}

// The metainfo as the packaging writes it, with the homepage given or not: it validates
// either way; with one it names it and the downloads page's screenshots there, each a
// picture that a docs/pictures script has the scripted runner write; without one it names
// no address at all.
TEST(Metainfo, ValidatesWithAndWithoutAHomepage) {
  SKIP_WITHOUT("appstreamcli");
  const fs::path dir =
      fs::temp_directory_path() / ("ballistics-metainfo-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // Runs the packaging's own CMake script with one homepage, validates the result and returns its
  // text. CMake hands a script only the definitions that come before -P, so the -D options must
  // stay in front. The checks inside are EXPECT, since a fatal assertion cannot be used in a
  // function that returns a value.
  const auto write = [&](const std::string& homepage) {
    const fs::path out = dir / (homepage.empty() ? "without.xml" : "with.xml");
    const Result made = RunShell(
        Quote(BALLISTICS_CMAKE) + " -DMETAINFO_TEMPLATE=" +
        Quote((kSourceDir / "packaging/ballistics.metainfo.xml.in").string()) +
        " -DMETAINFO_OUT=" + Quote(out.string()) + " -DBALLISTICS_HOMEPAGE=" + Quote(homepage) +
        " -DBALLISTICS_APP_ID=" BALLISTICS_APP_ID " -DPROJECT_VERSION=" + kVersion +
        " -DBALLISTICS_RELEASE_DATE=2026-12-25 -DBALLISTICS_RELEASE_NOTE=Note -P " +
        Quote((kSourceDir / "packaging/metainfo.cmake").string()));
    EXPECT_EQ(made.Status, 0) << made.Output;
    const Result validation = RunShell("appstreamcli validate --no-net " + Quote(out.string()));
    EXPECT_EQ(validation.Status, 0) << homepage << ":\n" << validation.Output;
    return ReadFile(out);
  };
  const std::string without = write("");
  EXPECT_EQ(without.find("<url"), std::string::npos) << without;
  EXPECT_EQ(without.find("<screenshot"), std::string::npos) << without;
  EXPECT_EQ(without.find("://"), std::string::npos) << without;

  // The trailing slash matters: the expected picture prefix is made by appending "pictures/"
  // directly.
  const std::string homepage = "https://localhost/ballistics/";
  const std::string with = write(homepage);
  EXPECT_NE(with.find("<url type=\"homepage\">" + homepage + "</url>"), std::string::npos) << with;
  const std::regex image(R"(<image>([^<]*)</image>)");
  std::vector<std::string> names;
  // The iterator keeps pointers to the text and to the expression, so both have to be named
  // objects that outlive the loop.
  for (std::sregex_iterator it(with.begin(), with.end(), image), end; it != end; ++it) {
    const std::string url = (*it)[1];
    const std::string prefix = homepage + "pictures/";
    ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
    // The 4 is the length of ".png": after the prefix, "solution.png" has 12 characters and the
    // first 8 are the name shared by the picture and its script.
    const std::string name = url.substr(prefix.size(), url.size() - prefix.size() - 4);
    names.push_back(name);
    EXPECT_TRUE(fs::exists(kSourceDir / "docs/pictures" / (name + ".png"))) << name;
    const std::string script = ReadFile(kSourceDir / "docs/pictures" / (name + ".script"));
    EXPECT_NE(script.find("screen " + name), std::string::npos) << name;
  }
  // The order counts too: the demonstration has to be the first screenshot in the metainfo.
  EXPECT_EQ(names, (std::vector<std::string>{"demonstration", "solution"}));
  fs::remove_all(dir);
}

// No file of the source tree nor of the .deb names a placeholder address.
TEST_F(DebPackage, NoFileNamesAPlaceholderAddress) {
  SKIP_WITHOUT("git");
  // Listing through git leaves out build products and other untracked files in the source folder.
  const Result listed = RunShell("git -C " + Quote(kSourceDir.string()) + " ls-files");
  ASSERT_EQ(listed.Status, 0) << listed.Output;
  std::vector<fs::path> files;
  for (const std::string& name : Lines(listed.Output)) files.push_back(kSourceDir / name);
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // Hosts under the top-level domains reserved for placeholders, and the example domains
  // (put together here, so that this file does not hold them itself).
  std::vector<std::string> placeholders;
  // The leading dot limits the match to the end of a host name; the bare words may appear in
  // ordinary text.
  for (const char* name : {"invalid", "example"}) placeholders.push_back(std::string(".") + name);
  for (const char* top : {"com", "net", "org"}) {
    placeholders.push_back(std::string("example") + "." + top);
  }
  for (const fs::path& file : files) {
    // A tracked name need not be a regular file on disk: it may be a submodule's folder or a file
    // deleted from the working tree.
    if (!fs::is_regular_file(file)) continue;
    std::string text = ReadFile(file);
    // An address inside compressed data would not be visible to a plain search, so the changelog
    // and the manual are searched unpacked.
    if (file.extension() == ".gz") text = RunShell("gzip -dc " + Quote(file.string())).Output;
    for (const std::string& placeholder : placeholders) {
      const std::size_t at = text.find(placeholder);
      // The message is built only on failure, when at is a real position. It shows up to 80
      // characters around the find, starting 40 before it: a find at 100 shows 60 to 139, one at
      // 10 starts at 0.
      EXPECT_EQ(at, std::string::npos) << file << ": " << text.substr(at < 40 ? 0 : at - 40, 80);
    }
  }
}

TEST_F(DebPackage, InstallsRunsAndRemovesWithDpkg) {
  if (geteuid() != 0) GTEST_SKIP() << "installing with dpkg needs root";
  if (RunShell("dpkg-query -W -f='${Status}' ballistics").Output.find("installed") !=
      std::string::npos) {
    GTEST_SKIP() << "ballistics is installed on this machine already; not touching it";
  }
  // This changes the machine itself. Once the install has succeeded the checks up to the purge are
  // EXPECT, so a failed one does not end the test with the package still installed.
  const Result install = RunShell("dpkg -i " + Quote(kDeb.string()));
  ASSERT_EQ(install.Status, 0) << install.Output;

  std::vector<std::string> listed;
  for (const std::string& path : Lines(RunShell("dpkg -L ballistics").Output)) {
    // dpkg lists the directories on the way to each file as well; kPackageFiles has none.
    if (!fs::is_directory(path)) listed.push_back(path);
  }
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, kPackageFiles);

  // The installed program finds its libraries and starts; with no display it says so.
  const Result start =
      RunShell("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 /usr/bin/ballistics");
  EXPECT_EQ(start.Status, 1) << start.Output;
  EXPECT_NE(start.Output.find("cannot open a window: "), std::string::npos) << start.Output;

  const Result remove = RunShell("dpkg --purge ballistics");
  EXPECT_EQ(remove.Status, 0) << remove.Output;
  for (const std::string& path : kPackageFiles) EXPECT_FALSE(fs::exists(path)) << path;
  EXPECT_FALSE(fs::exists("/usr/share/doc/ballistics"));
}

// Asks the .rpm file itself through rpm -qp: nothing is unpacked or installed, so there is no
// folder to clean up.
class RpmPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT("rpm");
    SKIP_WITHOUT_PACKAGE(kRpm);
  }
  // The options go to the shell as they are, so one string can hold several. Callers put a query
  // format in single quotes to keep its braces and spaces together.
  static Result Query(const std::string& options) {
    return RunShell("rpm -qp " + options + " " + Quote(kRpm.string()));
  }
};

TEST_F(RpmPackage, CarriesTheVersionTheLicenceAndTheProgramsFiles) {
  // A query format prints no newline of its own, so the output is compared without trimming.
  EXPECT_EQ(Query("--qf '%{NAME} %{VERSION} %{ARCH}'").Output,
            "ballistics " + kVersion + " x86_64");
  EXPECT_EQ(Query("--qf '%{LICENSE}'").Output, "GPL-3.0-or-later AND GPL-2.0-or-later");

  std::vector<std::string> expected = kPackageFiles;
  // Unlike the list taken from the .deb, rpm's listing includes the directories the package owns,
  // and this package also carries its licence file in a folder of its own.
  for (const char* path : {"/usr/share/doc/ballistics", "/usr/share/licenses/ballistics",
                           "/usr/share/licenses/ballistics/LICENSE"}) {
    expected.push_back(path);
  }
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> listed = Lines(Query("-l").Output);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, expected);
}

TEST_F(RpmPackage, RecommendsSpeechDispatcherWithARussianVoice) {
  EXPECT_EQ(Lines(Query("--recommends").Output),
            (std::vector<std::string>{"speech-dispatcher", "speech-dispatcher-espeak-ng"}));
}

TEST_F(RpmPackage, RequiresTheLibrariesItLinksAndNothingElse) {
  SKIP_WITHOUT("objdump");
  // The .rpm is not unpacked, so the libraries are read from the program in the build.
  const std::vector<std::string> needed = NeededLibraries(BALLISTICS_PROGRAM);
  ASSERT_FALSE(needed.empty());
  const std::vector<std::string> requirements = Lines(Query("-R").Output);
  for (const std::string& library : needed) {
    // RPM writes a 64-bit library without a symbol version as "libm.so.6()(64bit)".
    EXPECT_NE(std::find(requirements.begin(), requirements.end(), library + "()(64bit)"),
              requirements.end())
        << library;
  }
  for (const std::string& requirement : requirements) {
    // These entries name features of rpm and of the dynamic loader, not libraries, so they have no
    // counterpart in the program's list.
    if (requirement.rfind("rpmlib(", 0) == 0 || requirement.rfind("rtld(", 0) == 0) continue;
    // Cutting at the first bracket brings a versioned entry back to its library:
    // "libm.so.6(GLIBC_2.29)(64bit)" gives "libm.so.6". An entry without a bracket stays whole, so
    // a dependency on another package or on a shell fails the check.
    const std::string library = requirement.substr(0, requirement.find('('));
    EXPECT_NE(std::find(needed.begin(), needed.end(), library), needed.end()) << requirement;
  }
}

}  // namespace
}  // namespace ballistics
