// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The Windows programs in a real window under wine, on a virtual X screen of their own:
// ballistics.exe shows what the headless runner shows for the same keys (the digits of a
// distance typed into the practice run included) and ends with status 0 through the exit
// dialog and through its window's close button, and presents through the window's surface
// where Direct3D would be software; the key probe built for Windows sees the
// keys typed into it as the Linux one does, Cyrillic letters included, and Ctrl+C ends it
// with status 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "support/scripts.h"
#include "windows/wine.h"

namespace ballistics::windows {
namespace {

using desktop::DesktopSession;
using runner::Result;
using runner::RunScript;

// Wine starts a program in a few seconds; on a loaded machine it has taken much longer.
constexpr double kStartSeconds = 120;

const Result& Headless() {
  static const Result result = RunScript(R"(idle
screen title
press Space
idle
screen menu
)" + std::string(testing::kMenuToExit));
  return result;
}

class WineDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DESKTOP_TOOLS();
    SKIP_WITHOUT_WINE({"ballistics.exe", "ballistics-test.exe", "desktop_key_probe.exe"});
    ASSERT_EQ(Headless().Failed, 0);
    PrepareWine();
    session_.emplace();
  }

  void TearDown() override {
    session_.reset();
    StopWine();
  }

  // "" when the window shows the headless runner's picture `name`; otherwise the
  // difference, and the screenshot is kept for a look.
  std::string Shows(const std::string& name, double timeoutSeconds = 30) {
    std::string difference = session_->WaitForPicture(Headless().Screens.at(name), timeoutSeconds);
    if (!difference.empty()) {
      const std::string path =
          std::string(BALLISTICS_BINARY_DIR) + "/desktop-failures/wine-" + name + ".png";
      session_->LastScreenshot().SavePng(path);
      difference = name + ": " + difference + "  (screenshot: " + path + ")";
    }
    return difference;
  }

  // The key probe's next line; Windows ends it in CR LF.
  std::optional<std::string> ProbeLine(double timeoutSeconds) {
    std::optional<std::string> line = session_->ReadLine(timeoutSeconds);
    if (line && line->ends_with('\r')) line->pop_back();
    return line;
  }

  std::optional<DesktopSession> session_;
};

TEST_F(WineDesktop, TitleAtWholeScaleThenMenuAndTheExitDialogEndWithStatusZero) {
  session_->StartCommand(UnderWine("ballistics.exe"), kStartSeconds);
  // The animation takes about six seconds; the prompt then stays for five.
  ASSERT_EQ(Shows("title", 60), "");
  // A 1280x1024 screen takes the picture at twice its size: every pixel compared exactly.
  EXPECT_EQ(session_->LastScreenshot().Width, 1280);
  EXPECT_EQ(session_->LastScreenshot().Height, 960);
  session_->SendKeys({"space"});
  ASSERT_EQ(Shows("menu"), "");
  session_->SendKeys({"Up"});
  ASSERT_EQ(Shows("exit-item"), "");
  session_->SendKeys({"Return"});
  ASSERT_EQ(Shows("exit-dialog"), "");
  session_->SendKeys({"Down"});
  ASSERT_EQ(Shows("yes"), "");
  session_->SendKeys({"Return"});
  ASSERT_EQ(Shows("farewell"), "");
  session_->SendKeys({"space"});
  EXPECT_EQ(session_->WaitForExit(30), 0) << session_->ErrorOutput();
}

// Wine's SAPI makes a voice that cannot speak and its UI Automation has no notifications: the
// program says each once, on standard error and in its title, and the lesson runs on to its
// end with status 0, F8 pressed again on the way telling nothing new.
TEST_F(WineDesktop, WithoutAVoiceOrNotificationsTheLessonRunsOnAndSaysSoOnce) {
  static const Result lesson = RunScript(
      "idle\nscreen title\npress Space\nidle\nscreen menu\n"
      "press Down\nidle\nscreen down1\npress Down\nidle\nscreen down2\n"
      "press Down\nidle\nscreen down3\npress Enter\nidle\nscreen demonstration\n"
      "press Space\nidle\nscreen entry\ntype \"1273\"\nidle\nscreen typed\n"
      "press Enter\nwait 60\nidle\nscreen verdict\npress Esc\nidle\nscreen offer\n"
      "press Down\nidle\nscreen offer-no\npress Enter\nidle\nscreen menu-again\n"
      "press Up\nidle\nscreen exit-item\npress Enter\nidle\nscreen exit-dialog\n"
      "press Down\nidle\nscreen yes\npress Enter\nwait 3\nscreen farewell\n"
      "press Space\nexpect-exit\n");
  ASSERT_EQ(lesson.Failed, 0);
  const auto shows = [&](const std::string& name, double timeoutSeconds = 30) {
    return session_->WaitForPicture(lesson.Screens.at(name), timeoutSeconds);
  };
  const auto row = [&](const std::string& name, double timeoutSeconds = 30) {
    return session_->WaitForTopRow(lesson.Screens.at(name), timeoutSeconds);
  };
  session_->StartCommand(UnderWine("ballistics.exe"), kStartSeconds);
  session_->SendKeys({"F8"});
  ASSERT_EQ(shows("title", 60), "");
  const std::string noted = "_NET_WM_NAME(UTF8_STRING) = \"Баллистика — озвучивание невозможно\"\n";
  std::optional<std::string> title;
  for (int i = 0; i < 600 && title != noted; ++i) {
    title = desktop::RunTool({"xprop", "-id", session_->Window(), "_NET_WM_NAME"},
                             session_->XDisplay());
    if (title != noted) usleep(50000);
  }
  EXPECT_EQ(title.value_or("(xprop failed)"), noted);
  session_->SendKeys({"space"});
  ASSERT_EQ(shows("menu"), "");
  // Off, and on again: the same failure, told no more.
  session_->SendKeys({"F8", "F8"});
  for (const char* step : {"down1", "down2", "down3"}) {
    session_->SendKeys({"Down"});
    ASSERT_EQ(shows(step), "") << step;
  }
  session_->SendKeys({"Return"});
  ASSERT_EQ(row("demonstration", 120), "");
  session_->SendKeys({"space"});
  ASSERT_EQ(row("entry"), "");
  session_->SendKeys({"1", "2", "7", "3"});
  ASSERT_EQ(row("typed"), "");
  session_->SendKeys({"Return"});
  ASSERT_EQ(row("verdict", 120), "");
  session_->SendKeys({"Escape"});
  ASSERT_EQ(shows("offer"), "");
  session_->SendKeys({"Down"});
  ASSERT_EQ(shows("offer-no"), "");
  session_->SendKeys({"Return"});
  ASSERT_EQ(shows("menu-again"), "");
  session_->SendKeys({"Up"});
  ASSERT_EQ(shows("exit-item"), "");
  session_->SendKeys({"Return"});
  ASSERT_EQ(shows("exit-dialog"), "");
  session_->SendKeys({"Down"});
  ASSERT_EQ(shows("yes"), "");
  session_->SendKeys({"Return"});
  ASSERT_EQ(shows("farewell"), "");
  session_->SendKeys({"space"});
  EXPECT_EQ(session_->WaitForExit(30), 0) << session_->ErrorOutput();
  const std::string said = session_->ErrorOutput();
  auto count = [&](const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = said.find(part); at != std::string::npos; at = said.find(part, at + 1)) {
      ++n;
    }
    return n;
  };
  EXPECT_EQ(count("no voice can speak: SAPI"), 1u) << said;
  EXPECT_EQ(count("screen readers hear only the window's name"), 1u) << said;
}

TEST_F(WineDesktop, ClosingTheWindowEndsWithStatusZero) {
  session_->StartCommand(UnderWine("ballistics.exe"), kStartSeconds);
  ASSERT_EQ(Shows("title", 60), "");
  session_->CloseWindow();
  EXPECT_EQ(session_->WaitForExit(30), 0) << session_->ErrorOutput();
}

// The demonstration, the practice run and the verdict on a distance typed into the window.
// The scenes are drawn at random, so beyond the menu only the top text row is compared.
TEST_F(WineDesktop, TypedDistanceOfThePracticeRunHitsTheHouse) {
  static const Result practice = RunScript(
      "press Space\nidle\nscreen menu\n"
      "press Down\nidle\nscreen down1\npress Down\nidle\nscreen down2\n"
      "press Down\nidle\nscreen down3\npress Enter\nidle\nscreen demonstration\n"
      "press Space\nidle\nscreen entry\n"
      "type \"1273\"\nidle\nscreen typed\npress Enter\nwait 60\nidle\nscreen verdict\n");
  ASSERT_EQ(practice.Failed, 0);
  ASSERT_NE(practice.Screens.at("verdict").Row(1).find("Вы попали!!!"), std::string::npos);
  session_->StartCommand(UnderWine("ballistics.exe"), kStartSeconds);
  session_->SendKeys({"space"});
  ASSERT_EQ(session_->WaitForPicture(practice.Screens.at("menu"), 60), "");
  for (const char* step : {"down1", "down2", "down3"}) {
    session_->SendKeys({"Down"});
    ASSERT_EQ(session_->WaitForPicture(practice.Screens.at(step), 30), "") << step;
  }
  session_->SendKeys({"Return"});
  ASSERT_EQ(session_->WaitForTopRow(practice.Screens.at("demonstration"), 120), "");
  session_->SendKeys({"space"});
  ASSERT_EQ(session_->WaitForTopRow(practice.Screens.at("entry"), 30), "");
  session_->SendKeys({"1", "2", "7", "3"});
  ASSERT_EQ(session_->WaitForTopRow(practice.Screens.at("typed"), 30), "");
  session_->SendKeys({"Return"});
  EXPECT_EQ(session_->WaitForTopRow(practice.Screens.at("verdict"), 120), "");
}

// Under wine on an X server without a GPU, Direct3D is drawn by a software OpenGL: the
// released program presents through the window's surface and loads no Direct3D; the test
// build does load it where BALLISTICS_PRESENT asks for its renderer. Each way shows the
// title's picture.
struct PathCase {
  const char* Name;
  const char* Program;
  const char* Present;  // BALLISTICS_PRESENT, or nullptr for none
  bool Direct3D;        // whether d3d9.dll is loaded
};

const PathCase kPathCases[] = {
    {"ByTheMachine", "ballistics.exe", nullptr, false},
    {"ForcedSoftware", "ballistics-test.exe", "software", false},
    {"ForcedAccelerated", "ballistics-test.exe", "accelerated", true},
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.Name; }

class WinePath : public WineDesktop, public ::testing::WithParamInterface<PathCase> {};

TEST_P(WinePath, Direct3DOnlyWhereItIsNotSoftwareOrIsAskedFor) {
  const PathCase& c = GetParam();
  if (c.Present != nullptr) {
    setenv("BALLISTICS_PRESENT", c.Present, 1);
  } else {
    unsetenv("BALLISTICS_PRESENT");
  }
  session_->StartCommand(UnderWine(c.Program), kStartSeconds);
  unsetenv("BALLISTICS_PRESENT");
  ASSERT_EQ(Shows("title", 60), "");
  const std::string proc = "/proc/" + std::to_string(session_->Pid());
  std::ifstream commandLine(proc + "/cmdline");
  ASSERT_NE(std::string(std::istreambuf_iterator<char>(commandLine), {}).find(c.Program),
            std::string::npos)
      << "the session's process is not the program";
  std::ifstream maps(proc + "/maps");
  bool direct3d = false;
  for (std::string line; std::getline(maps, line);) {
    std::transform(line.begin(), line.end(), line.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    direct3d = direct3d || line.ends_with("/d3d9.dll");
  }
  EXPECT_EQ(direct3d, c.Direct3D);
  session_->CloseWindow();
  EXPECT_EQ(session_->WaitForExit(30), 0) << session_->ErrorOutput();
}

INSTANTIATE_TEST_SUITE_P(WineDesktop, WinePath, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct KeyCase {
  std::string Sent;                  // xdotool key name
  std::vector<std::string> Presses;  // probe lines, in order
};

// As on Linux: xdotool holds Shift itself for a character on the shifted level, which is a
// press of its own.
const KeyCase kKeyCases[] = {
    {"Up", {"press 00 48"}},
    {"Down", {"press 00 50"}},
    {"Left", {"press 00 4b"}},
    {"Right", {"press 00 4d"}},
    {"F1", {"press 00 3b"}},
    {"F10", {"press 00 44"}},
    {"Return", {"press 0d"}},
    {"BackSpace", {"press 08"}},
    {"Escape", {"press 1b"}},
    {"space", {"press 20"}},
    {"s", {"press 73"}},
    {"7", {"press 37"}},
    {"minus", {"press 2d"}},
    {"plus", {"press", "press 2b"}},
    {"shift+s", {"press", "press 53"}},
    {"alt+q", {"press", "press 00 10"}},
    {"Cyrillic_ef", {"press e4"}},
    {"shift+Cyrillic_ZHE", {"press", "press 86"}},
    {"Cyrillic_io", {"press f1"}},
    {"F11", {}},
    {"F11", {}},
    {"alt+Return", {}},
    {"alt+Return", {}},
};

TEST_F(WineDesktop, KeysReachTheQueueAsOnLinuxCyrillicIncluded) {
  session_->StartCommand(UnderWine("desktop_key_probe.exe"), kStartSeconds);
  ASSERT_EQ(ProbeLine(60), "ready") << session_->ErrorOutput();
  // The first marker press is awaited on its own: once it is through, the window has the
  // keyboard under wine, and each key of the table is typed into a window that takes it.
  for (int tries = 0; tries < 10; ++tries) {
    session_->SendKeys({"F9"});
    if (ProbeLine(5) == "press 00 43") break;
  }
  while (ProbeLine(1)) {
  }
  for (const KeyCase& key : kKeyCases) {
    // The key's presses: the probe's lines up to the marker press (F9) sent after it.
    session_->SendKeys({key.Sent, "F9"});
    std::vector<std::string> lines;
    bool marked = false;
    while (const std::optional<std::string> line = ProbeLine(20)) {
      if (*line == "press 00 43") {
        marked = true;
        break;
      }
      lines.push_back(*line);
    }
    ASSERT_TRUE(marked) << "the marker key never arrived after " << key.Sent;
    EXPECT_EQ(lines, key.Presses) << key.Sent;
  }
}

TEST_F(WineDesktop, CtrlCEndsTheProgramWithStatusZero) {
  session_->StartCommand(UnderWine("desktop_key_probe.exe"), kStartSeconds);
  ASSERT_EQ(ProbeLine(60), "ready") << session_->ErrorOutput();
  // Wine hands SIGINT to a program with a console as Windows hands it Ctrl+C.
  session_->Signal(SIGINT);
  EXPECT_EQ(session_->WaitForExit(30), 0) << session_->ErrorOutput();
}

}  // namespace
}  // namespace ballistics::windows
