// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The scripted runner built for Windows, under wine, plays a session through every screen
// and writes the same files as the runner built for this machine: every picture, text grid,
// said and cues file byte for byte, and the same step log. Both refuse the same scripts alike.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "windows/wine.h"

namespace ballistics::windows {
namespace {

namespace fs = std::filesystem;

// Title, menu, solution sheet, demonstration, practice run at 1273 m, the game offer, the
// game and one shot of it.
constexpr const char* kEveryScreen = R"(clock 08:15:00.00
random 4242
idle
screen title
press Space
idle
screen menu
press Down
idle
press Enter
idle
screen solution
press Esc
idle
press Down
idle
press Down
idle
press Down
idle
press Enter
idle
screen demonstration
press Space
idle
type "1273"
idle
screen distance
press Enter
idle
screen practice
press Esc
idle
screen offer
press Enter
idle
screen game
press Space
idle
screen game-waiting
press Space
wait 1
screen game-flying
press Space
wait 10
screen shot
)";

// What each screen of the session shows, so that a change of the program that sends the
// script elsewhere shows here rather than as two equal wrong runs.
struct ScreenMark {
  const char* Name;
  const char* Text;
};
constexpr ScreenMark kMarks[] = {
    {"title", "Нажмите <пробел> для продолжения"},
    {"menu", "ГЛАВНОЕ МЕНЮ"},
    {"solution", "Дано:"},
    {"demonstration", "S = 1273 ."},
    {"distance", "Введите значение расстояния s =1273"},
    {"practice", "Вы попали!!!"},
    {"offer", "Вы хотите поиграть в игру?"},
    {"game", "Сейчас вы попадёте в игру"},
    {"game-waiting", "Нажмите <пробел>, чтобы начать..."},
    {"game-flying", "Нажмите пробел, чтобы начать пикировать"},
    {"shot", "<s> - счёт, <пробел> - продолжить, <esc> - выйти"},
};

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> FileNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

TEST(WindowsRunner, EveryScreenEqualsTheLinuxRunnersByteForByte) {
  SKIP_WITHOUT_WINE({"ballistics-run.exe"});
  PrepareWine();
  const fs::path dir = fs::path(BALLISTICS_BINARY_DIR) / "windows-runner";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path script = dir / "every-screen.script";
  std::ofstream(script, std::ios::binary) << kEveryScreen;

  const std::optional<std::string> linuxLog =
      desktop::RunTool({LINUX_RUNNER, script.string(), "--out", (dir / "linux").string()}, "", 120);
  ASSERT_TRUE(linuxLog) << "the Linux runner failed";
  const std::optional<std::string> windowsLog = desktop::RunTool(
      UnderWine("ballistics-run.exe", {WinePath(script), "--out", WinePath(dir / "windows")}), "",
      300);
  StopWine();
  ASSERT_TRUE(windowsLog) << "the Windows runner failed under wine";
  // Windows' standard output ends its lines in CR LF.
  EXPECT_EQ(WithoutCarriageReturns(*windowsLog), *linuxLog);
  EXPECT_NE(linuxLog->find("0 failed"), std::string::npos) << *linuxLog;

  const std::vector<std::string> names = FileNames(dir / "linux");
  ASSERT_EQ(FileNames(dir / "windows"), names);
  EXPECT_EQ(names.size(), 4 * std::size(kMarks));  // NAME.png, .txt, .said and .cues
  for (const std::string& name : names) {
    const std::string expected = ReadFile(dir / "linux" / name);
    // Only what came with a scene or a flight gives sound cues.
    static const std::set<std::string> kHeard = {"demonstration.cues", "distance.cues",
                                                 "practice.cues",      "game-waiting.cues",
                                                 "game-flying.cues",   "shot.cues"};
    EXPECT_EQ(expected.empty(), name.ends_with(".cues") && !kHeard.contains(name)) << name;
    EXPECT_TRUE(ReadFile(dir / "windows" / name) == expected) << name << " differs";
  }
  for (const ScreenMark& mark : kMarks) {
    EXPECT_NE(ReadFile(dir / "linux" / (std::string(mark.Name) + ".txt")).find(mark.Text),
              std::string::npos)
        << mark.Name << " does not show " << mark.Text;
  }
}

// A command's exit status and standard error, through the shell.
struct Ended {
  int Status = -1;
  std::string Err;
};

Ended RunCommand(const std::vector<std::string>& command, const fs::path& err) {
  std::string line;
  for (const std::string& word : command) {
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += quoted + "' ";
  }
  const int status = std::system((line + ">/dev/null 2>'" + err.string() + "'").c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, WithoutCarriageReturns(ReadFile(err))};
}

// Names that would be no file or another's file on Windows are refused on both systems, in the
// same words; a script that cannot be read says why.
TEST(WindowsRunner, RefusesWhatLinuxRefusesInTheSameWords) {
  SKIP_WITHOUT_WINE({"ballistics-run.exe"});
  PrepareWine();
  const fs::path dir = fs::path(BALLISTICS_BINARY_DIR) / "windows-runner-refused";
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* script :
       {"idle\nscreen CON\n", "idle\nscreen aux.tar.gz\n", "screen Menu\nidle\nscreen menu\n"}) {
    SCOPED_TRACE(script);
    std::ofstream(dir / "refused.script", std::ios::binary) << script;
    const Ended onLinux =
        RunCommand({LINUX_RUNNER, (dir / "refused.script").string()}, dir / "err");
    const Ended onWindows = RunCommand(
        UnderWine("ballistics-run.exe", {WinePath(dir / "refused.script")}), dir / "err");
    EXPECT_EQ(onLinux.Status, 2);
    EXPECT_EQ(onWindows.Status, 2);
    const std::size_t at = onLinux.Err.find(": line ");
    ASSERT_NE(at, std::string::npos) << onLinux.Err;
    EXPECT_EQ(onWindows.Err, WinePath(dir / "refused.script") + onLinux.Err.substr(at));
  }
  // Wine has no FIFOs of Windows' own; what it makes of one is no script, with the reason.
  ASSERT_EQ(mkfifo((dir / "fifo.script").c_str(), 0644), 0);
  const Ended fifo =
      RunCommand(UnderWine("ballistics-run.exe", {WinePath(dir / "fifo.script")}), dir / "err");
  StopWine();
  EXPECT_EQ(fifo.Status, 2);
  EXPECT_EQ(fifo.Err.rfind(WinePath(dir / "fifo.script") + ": cannot read the script (", 0), 0u)
      << fifo.Err;
  EXPECT_EQ(fifo.Err.find("no such file"), std::string::npos) << fifo.Err;
}

}  // namespace
}  // namespace ballistics::windows
