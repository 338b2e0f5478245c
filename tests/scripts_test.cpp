// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The build scripts take the number of build jobs from JOBS, as scripts/setup.sh says, and the
// picture scripts keep what they should. Each script runs in a copy of the scripts of its own,
// with cmake, cpack, emscripten, dpkg's tools, the PDF printer and the runner replaced by
// stand-ins (cmake's notes how it was called), so nothing is built.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = BALLISTICS_SOURCE_DIR;

using ballistics::testing::ReadFile;

void WriteTool(const fs::path& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  fs::permissions(path, fs::perms::owner_all);
}

class Scripts : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("scripts_test_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    // Every script but the Windows build's, which scripts/package then leaves out.
    fs::create_directories(root_);
    fs::copy(kSource / "scripts", root_ / "scripts", fs::copy_options::recursive);
    fs::remove(root_ / "scripts" / "windows");
    WriteTool(root_ / "scripts" / "print-pdf", "touch \"$2\"\n");
    const fs::path bin = root_ / "bin";
    fs::create_directories(bin);
    // cmake: a configure leaves a cache with the version; a build of the page leaves the page.
    WriteTool(bin / "cmake", R"(echo "cmake $*" >>"$CALLS"
if [ "$1" = --build ]; then touch "$2/ballistics.html"; exit 0; fi
if [ "$1" = --preset ]; then mkdir -p build/$2; touch build/$2/CMakeCache.txt; exit 0; fi
while [ $# -gt 0 ]; do
  if [ "$1" = -B ]; then mkdir -p "$2"; echo CMAKE_PROJECT_VERSION:STATIC=1.0.0 >"$2/CMakeCache.txt"; fi
  shift
done
)");
    WriteTool(bin / "cpack", R"(while [ $# -gt 0 ]; do
  if [ "$1" = -B ]; then mkdir -p "$2"; touch "$2/ballistics_1.0.0_amd64.deb" "$2/ballistics-1.0.0.x86_64.rpm"; fi
  shift
done
)");
    WriteTool(bin / "emcmake", "exec \"$@\"\n");
    WriteTool(bin / "emcc", "exit 0\n");
    WriteTool(bin / "dpkg-query", "echo 'install ok installed'\n");
    WriteTool(bin / "dpkg-buildflags", "echo\n");
    // The Linux release (scripts/linux): its Debian 11 tree and SDL2 as if in the cache, the
    // packages' program unpacked from the stand-in .deb, and a release check that passes it.
    fs::create_directories(root_ / "build" / "linux-deps");
    std::ofstream(root_ / "build" / "linux-deps" / "sysroot.made");
    std::ofstream(root_ / "build" / "linux-deps" / "x86_64-linux-gnu.sdl2.built");
    WriteTool(bin / "dpkg-deb",
              "mkdir -p \"$3/usr/bin\" && printf '' >\"$3/usr/bin/ballistics\" && "
              "chmod +x \"$3/usr/bin/ballistics\"\n");
    WriteTool(bin / "rpm2cpio", "exit 0\n");
    WriteTool(bin / "cpio", "exit 0\n");
    fs::create_directories(root_ / "packaging");
    WriteTool(root_ / "packaging" / "check-symbols", "exit 0\n");
    // scripts/package archives the last commit of its tree.
    const std::string git = "cd " + root_.string() +
                            " && git init -q && git add scripts && git -c user.name=t "
                            "-c user.email=t@t commit -qm tree";
    ASSERT_EQ(std::system(git.c_str()), 0);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs `command` in the copy with the stand-ins first on the PATH; returns its exit status.
  int Run(const std::string& command) {
    const std::string line = "cd " + root_.string() + " && CALLS=" + (root_ / "calls").string() +
                             " PATH=" + (root_ / "bin").string() + ":$PATH " + command + " >" +
                             (root_ / "out").string() + " 2>&1";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The builds the script asked cmake for.
  std::vector<std::string> Builds() {
    std::vector<std::string> builds;
    std::istringstream calls(ReadFile(root_ / "calls"));
    for (std::string call; std::getline(calls, call);) {
      if (call.rfind("cmake --build", 0) == 0) builds.push_back(call);
    }
    return builds;
  }

  fs::path root_;
};

TEST_F(Scripts, EveryBuildRunsAsManyJobsAsJobsSays) {
  struct Case {
    const char* Command;
    std::size_t Builds;
    // scripts/package goes on with what the real builds make (the PDFs, the downloads page),
    // which the stand-ins do not.
    bool Ends;
  };
  for (const Case& c :
       {Case{"JOBS=3 bash scripts/web", 1, true}, Case{"JOBS=3 bash scripts/linux", 1, true},
        Case{"JOBS=3 bash scripts/package", 2, false},
        Case{"FUZZ_BUILD_DIR=fuzz JOBS=3 bash scripts/fuzz 1 number_format", 1, true}}) {
    SCOPED_TRACE(c.Command);
    fs::remove(root_ / "calls");
    fs::create_directories(root_ / "fuzz" / "fuzz");
    WriteTool(root_ / "fuzz" / "fuzz" / "fuzz_number_format", "exit 0\n");
    const int status = Run(c.Command);
    if (c.Ends) {
      EXPECT_EQ(status, 0) << ReadFile(root_ / "out");
    }
    const std::vector<std::string> builds = Builds();
    EXPECT_EQ(builds.size(), c.Builds) << ReadFile(root_ / "calls");
    for (const std::string& build : builds) {
      EXPECT_NE(build.find(" --parallel 3"), std::string::npos) << build;
      EXPECT_EQ(build.find(" -j"), std::string::npos) << build;
    }
  }
}

TEST_F(Scripts, JobsThatIsNoNumberStopsEachScriptBeforeItBuilds) {
  for (const char* script : {"web", "linux", "package", "fuzz", "tidy"}) {
    SCOPED_TRACE(script);
    fs::remove(root_ / "calls");
    EXPECT_EQ(Run(std::string("JOBS=all bash scripts/") + script), 2);
    EXPECT_EQ(ReadFile(root_ / "out"), "JOBS must be a whole number of at least 1, not 'all'.\n");
    EXPECT_FALSE(fs::exists(root_ / "calls"));
  }
}

// make-pictures and update-golden play every script of their folder and keep only the snapshot
// files they want; a script that fails stops them, with the runner's words and its name.
TEST_F(Scripts, PicturesAndGoldenFilesKeepOnlyTheirKindsOfSnapshotFile) {
  // The runner's stand-in: one snapshot file of each kind, named after the script.
  const fs::path runner = root_ / "bin" / "runner";
  WriteTool(runner, R"(name=$(basename "$1" .script)
for kind in png txt said cues; do echo "$name" >"$3/$name.$kind"; done
echo "1 steps passed, 0 failed"
)");
  struct Case {
    const char* Script;
    const char* Folder;
    std::vector<std::string> Kept;
  };
  for (const Case& c : {Case{"make-pictures", "docs/pictures", {"png"}},
                        Case{"update-golden", "tests/golden", {"png", "txt"}}}) {
    SCOPED_TRACE(c.Script);
    const fs::path folder = root_ / c.Folder;
    fs::create_directories(folder);
    std::vector<std::string> expected;
    for (const std::string name : {"a", "b"}) {
      std::ofstream(folder / (name + ".script"));
      expected.push_back(name + ".script");
      for (const std::string& kind : c.Kept) expected.push_back(name + "." + kind);
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(Run("RUNNER=" + runner.string() + " bash scripts/" + c.Script), 0)
        << ReadFile(root_ / "out");
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, expected);

    const fs::path failing = root_ / "bin" / "failing-runner";
    WriteTool(failing, "echo \"$1: line 1: unknown step\" >&2; exit 1\n");
    EXPECT_EQ(Run("RUNNER=" + failing.string() + " bash scripts/" + c.Script), 1);
    EXPECT_EQ(ReadFile(root_ / "out"), (folder / "a.script").string() + ": line 1: unknown step\n" +
                                           c.Folder + "/a.script failed.\n");
  }
}

}  // namespace
