// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Installing: the program, its menu entry and its icon land where a desktop finds them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "display/picture.h"
#include "support/files.h"

namespace ballistics::desktop {
namespace {

namespace fs = std::filesystem;

using ballistics::testing::ReadFile;

TEST(InstallDesktop, PutsProgramMenuEntryAndIconsInPlace) {
  const fs::path prefix = fs::path(BALLISTICS_BINARY_DIR) / "install-test";
  fs::remove_all(prefix);
  ASSERT_TRUE(
      RunTool({CMAKE_COMMAND_PATH, "--install", BALLISTICS_BINARY_DIR, "--prefix", prefix.string()},
              "", 120))
      << "cmake --install failed";

  EXPECT_EQ(access((prefix / "bin/ballistics").c_str(), X_OK), 0);

  const std::string entry = ReadFile(prefix / "share/applications/ballistics.desktop");
  for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nName=Ballistics\n",
                           "\nName[ru]=Баллистика\n", "\nExec=ballistics\n", "\nIcon=ballistics\n",
                           "\nTerminal=false\n", "\nCategories=Education;Science;Physics;\n"}) {
    EXPECT_NE(entry.find(line), std::string::npos) << line << " missing from:\n" << entry;
  }

  // The same 64x64 picture at each size, enlarged by a whole number: sky, ground, the house
  // and the plane with its wing, and the bomb.
  struct Probe {
    int X, Y, Colour;
  };
  constexpr Probe kProbes[] = {
      {2, 2, 9},   {2, 60, 2},  {44, 34, 14}, {44, 45, 6},
      {10, 12, 7}, {31, 17, 7}, {18, 17, 4},  {40, 25, 4},
  };
  for (const int size : {64, 128, 256}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const Screenshot icon =
        Screenshot::LoadPng(prefix / "share/icons/hicolor" / name / "apps/ballistics.png");
    ASSERT_EQ(icon.Width, size) << name;
    ASSERT_EQ(icon.Height, size) << name;
    const int scale = size / 64;
    for (const Probe& probe : kProbes) {
      for (const int corner : {0, scale - 1}) {
        EXPECT_EQ(icon.At(probe.X * scale + corner, probe.Y * scale + corner),
                  kPalette[probe.Colour])
            << name << " at " << probe.X << "," << probe.Y;
      }
    }
  }
  fs::remove_all(prefix);
}

// The window carries the very picture of the menu entry's icon, so the taskbar shows it too.
TEST(InstallDesktop, WindowHasTheMenuEntrysIcon) {
  SKIP_WITHOUT_DESKTOP_TOOLS();
  const Screenshot file =
      Screenshot::LoadPng(fs::path(BALLISTICS_BINARY_DIR) / "icons/64x64/apps/ballistics.png");
  ASSERT_EQ(file.Width, 64);
  std::vector<std::uint32_t> expected = {64, 64};
  for (const std::uint32_t pixel : file.Pixels) expected.push_back(0xFF000000u | pixel);

  DesktopSession session;
  session.Start(kReleasedProgram);
  EXPECT_EQ(session.WindowIcon(), expected);
}

}  // namespace
}  // namespace ballistics::desktop
