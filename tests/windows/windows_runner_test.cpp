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
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "support/files.h"
#include "support/scripts.h"
#include "windows/wine.h"

namespace ballistics::windows {
namespace {

namespace fs = std::filesystem;

// Title, menu, solution sheet, demonstration, practice run at 1273 m, the game offer, the
// game and one shot of it.
const std::string kEveryScreen = std::string(testing::kTitleToDemonstration) + R"(press Space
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

using ballistics::testing::ReadFile;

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

// A command's exit status, standard error and standard output, through the shell.
struct Ended {
  int Status = -1;
  std::string Err;
  std::string Out;
};

std::string ShellWords(const std::vector<std::string>& command) {
  std::string line;
  for (const std::string& word : command) {
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += quoted + "' ";
  }
  return line;
}

Ended RunCommand(const std::vector<std::string>& command, const fs::path& err) {
  const fs::path out = fs::path(err) += ".out";
  const int status = std::system(
      (ShellWords(command) + ">'" + out.string() + "' 2>'" + err.string() + "'").c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, WithoutCarriageReturns(ReadFile(err)),
          WithoutCarriageReturns(ReadFile(out))};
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

// The Russian locale of a Russian school's computer, made in the build folder (the system's
// own locales are not touched): wine then works in code page 1251, as Windows does there.
// Nothing when this machine has no Russian locale source (scripts/windows installs `locales`).
std::optional<fs::path> RussianLocale() {
  const fs::path dir = fs::path(BALLISTICS_BINARY_DIR) / "windows-locale";
  if (fs::exists(dir / "ru_RU.UTF-8" / "LC_CTYPE")) return dir;
  fs::create_directories(dir);
  const std::string command =
      "localedef -i ru_RU -f UTF-8 '" + (dir / "ru_RU.UTF-8").string() + "' >/dev/null 2>&1";
  // localedef may warn about the locale source's own quirks with status 1 and still make the
  // locale: whether it is there says.
  if (std::system(command.c_str()) != 0 && !fs::exists(dir / "ru_RU.UTF-8" / "LC_CTYPE")) {
    return std::nullopt;
  }
  if (!fs::exists(dir / "ru_RU.UTF-8" / "LC_CTYPE")) return std::nullopt;
  return dir;
}

bool IsUtf8WithCyrillic(const std::string& text) {
  bool cyrillic = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) continue;
    if ((byte == 0xD0 || byte == 0xD1) && i + 1 < text.size() &&
        (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      cyrillic = true;
      ++i;
      continue;
    }
    return false;  // no letter of the Russian alphabet, or no UTF-8
  }
  return cyrillic;
}

// A teacher's folder with a Russian name, under a Russian locale: the script is read, the out
// folder gets its own name, and the log, the files and the system's reasons come out in one
// encoding: UTF-8 to a file or pipe, and the same letters on a console.
TEST(WindowsRunner, CyrillicPathsAndMessagesUnderARussianLocale) {
  SKIP_WITHOUT_WINE({"ballistics-run.exe"});
  const std::optional<fs::path> locale = RussianLocale();
  if (!locale) GTEST_SKIP() << "no ru_RU locale source here: scripts/windows installs locales";
  PrepareWine();
  const fs::path dir = fs::path(BALLISTICS_BINARY_DIR) / "windows-runner-cyrillic";
  fs::remove_all(dir);
  fs::create_directories(dir / "Учитель");
  const fs::path script = dir / "Учитель" / "ошибка.txt";
  std::ofstream(script, std::ios::binary) << "idle\npress 'Ж'\nscreen проба\n";
  std::ofstream(dir / "plain.txt", std::ios::binary) << "idle\npress 'Ж'\nscreen a\n";

  const Ended onLinux = RunCommand(
      {LINUX_RUNNER, (dir / "plain.txt").string(), "--out", (dir / "linux").string()}, dir / "err");
  ASSERT_EQ(onLinux.Status, 0) << onLinux.Err;
  setenv("LOCPATH", locale->c_str(), 1);
  setenv("LC_ALL", "ru_RU.UTF-8", 1);
  setenv("LANG", "ru_RU.UTF-8", 1);
  struct Restore {
    ~Restore() {
      unsetenv("LOCPATH");
      unsetenv("LC_ALL");
      unsetenv("LANG");
    }
  } restore;

  // The screen's name is no plain file name in Russian: the script is read and refused by
  // its line, with the path as it is.
  const Ended refused =
      RunCommand(UnderWine("ballistics-run.exe", {WinePath(script)}), dir / "err");
  EXPECT_EQ(refused.Status, 2);
  EXPECT_EQ(
      refused.Err,
      WinePath(script) +
          ": line 3: screen name \"проба\" is not a plain file name (letters, digits, - _ .)\n");

  // Read and played, into an out folder of a Russian name: the files of the Linux runner.
  std::ofstream(script, std::ios::binary) << "idle\npress 'Ж'\nscreen a\n";
  const Ended played = RunCommand(
      UnderWine("ballistics-run.exe", {WinePath(script), "--out", WinePath(dir / "выход")}),
      dir / "err");
  EXPECT_EQ(played.Status, 0) << played.Err;
  EXPECT_EQ(played.Out, onLinux.Out);
  for (const char* name : {"a.png", "a.txt", "a.said", "a.cues"}) {
    EXPECT_TRUE(ReadFile(dir / "выход" / name) == ReadFile(dir / "linux" / name)) << name;
  }

  // A script that is not there: the path and the system's reason, in the user's language, in
  // UTF-8 both.
  const fs::path missing = dir / "Учитель" / "нет.txt";
  const Ended absent =
      RunCommand(UnderWine("ballistics-run.exe", {WinePath(missing)}), dir / "err");
  EXPECT_EQ(absent.Status, 2);
  const std::string head = WinePath(missing) + ": cannot read the script (";
  ASSERT_EQ(absent.Err.rfind(head, 0), 0u) << absent.Err;
  ASSERT_GT(absent.Err.size(), head.size() + 2);
  EXPECT_EQ(absent.Err.substr(absent.Err.size() - 2), ")\n");
  const std::string reason = absent.Err.substr(head.size(), absent.Err.size() - head.size() - 2);
  EXPECT_TRUE(IsUtf8WithCyrillic(reason)) << reason;

  // On a console (a terminal here, which wine makes the program's console) the same letters:
  // what is written in UTF-16 shows whatever the console's code page. Wine's console adds
  // only its cursor's hiding and showing around each write.
  const auto onConsole = [&](const std::vector<std::string>& command) {
    const fs::path typescript = dir / "console.txt";
    const std::string line = "script -qec " + ShellWords({ShellWords(command)}) +
                             " /dev/null </dev/null >'" + typescript.string() + "' 2>&1";
    const int status = std::system(line.c_str());
    std::string shown = WithoutCarriageReturns(ReadFile(typescript));
    for (const std::string cursor : {"\x1b[?25l", "\x1b[?25h"}) {
      for (std::size_t at; (at = shown.find(cursor)) != std::string::npos;) {
        shown.erase(at, cursor.size());
      }
    }
    return Ended{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, shown};
  };
  const Ended console = onConsole(UnderWine("ballistics-run.exe", {WinePath(script)}));
  StopWine();
  EXPECT_EQ(console.Status, 0);
  EXPECT_EQ(console.Out, onLinux.Out);
}

// Two runs never share an out folder on Windows either: while one holds it (kept at its log,
// which nobody reads yet), a second is refused before its first step, and the folder is free
// again once the first has ended, with no file of the hold left in it, nor of a run that ended
// without tidying up.
TEST(WindowsRunner, SecondRunOnAHeldOutFolderIsRefused) {
  SKIP_WITHOUT_WINE({"ballistics-run.exe"});
  PrepareWine();
  const fs::path dir = fs::path(BALLISTICS_BINARY_DIR) / "windows-runner-held";
  fs::remove_all(dir);
  fs::create_directories(dir / "out");
  std::string presses = "idle\nscreen first\n";
  for (int i = 0; i < 20'000; ++i) presses += "press Shift\n";  // far more log than a pipe holds
  std::ofstream(dir / "long.txt", std::ios::binary) << presses;
  std::ofstream(dir / "short.txt", std::ios::binary) << "idle\nscreen second\n";

  std::FILE* first =
      popen(ShellWords(UnderWine("ballistics-run.exe",
                                 {WinePath(dir / "long.txt"), "--out", WinePath(dir / "out")}))
                .c_str(),
            "r");
  ASSERT_NE(first, nullptr);
  // The first line comes once the folder is held.
  std::string printed;
  for (int c; printed.find('\n') == std::string::npos && (c = std::fgetc(first)) != EOF;) {
    printed += static_cast<char>(c);
  }
  EXPECT_EQ(WithoutCarriageReturns(printed), "ok   line 1: idle\n");

  const Ended second = RunCommand(UnderWine("ballistics-run.exe", {WinePath(dir / "short.txt"),
                                                                   "--out", WinePath(dir / "out")}),
                                  dir / "err");
  EXPECT_EQ(second.Status, 2);
  EXPECT_EQ(second.Err, "ballistics-run: another run is writing its snapshots in " +
                            WinePath(dir / "out") +
                            "; wait for it to end, or give another --out\n");
  EXPECT_FALSE(fs::exists(dir / "out" / "second.png"));

  for (int c; (c = std::fgetc(first)) != EOF;) printed += static_cast<char>(c);
  const int status = pclose(first);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(WithoutCarriageReturns(printed).find("20002 steps passed, 0 failed\n"),
            std::string::npos);

  // What a run that could not tidy up left (its process is long gone) goes as the next starts.
  std::ofstream(dir / "out" / ".first.png.4000000000-7.tmp") << "left";
  const Ended after = RunCommand(UnderWine("ballistics-run.exe", {WinePath(dir / "short.txt"),
                                                                  "--out", WinePath(dir / "out")}),
                                 dir / "err");
  StopWine();
  EXPECT_EQ(after.Status, 0) << after.Err;
  EXPECT_EQ(FileNames(dir / "out"),
            (std::vector<std::string>{"first.cues", "first.png", "first.said", "first.txt",
                                      "second.cues", "second.png", "second.said", "second.txt"}));
}

}  // namespace
}  // namespace ballistics::windows
