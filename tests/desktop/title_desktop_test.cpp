// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The real program in a real window shows what the headless runner shows for the same
// keys: the title after its prompt appears, and the main menu that space leads on to.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "desktop/desktop_session.h"

namespace ballistics::desktop {
namespace {

using runner::Result;
using runner::RunScript;

const Result& Headless() {
  static const Result result = RunScript("idle\nscreen title\npress Space\nidle\nscreen menu\n");
  return result;
}

// Keeps the last screenshot of a failed comparison for a look.
std::string Keep(const DesktopSession& session, const std::string& name, std::string difference) {
  if (!difference.empty()) {
    const std::string path =
        std::string(BALLISTICS_BINARY_DIR) + "/desktop-failures/" + name + ".png";
    session.LastScreenshot().SavePng(path);
    difference += "  (screenshot: " + path + ")";
  }
  return difference;
}

TEST(TitleDesktop, WindowShowsTitleThenSpaceLeadsToMenu) {
  SKIP_WITHOUT_DESKTOP_TOOLS();
  ASSERT_EQ(Headless().Failed, 0);
  DesktopSession session;
  session.Start(kBallisticsProgram);
  // The animation takes about six seconds; the prompt then stays for five.
  EXPECT_EQ(Keep(session, "title", session.WaitForPicture(Headless().Screens.at("title"), 60)), "");
  session.SendKeys({"space"});
  EXPECT_EQ(Keep(session, "menu", session.WaitForPicture(Headless().Screens.at("menu"), 30)), "");
}

// Tools and older window managers read the legacy WM_NAME; it holds the title as UTF-8 text,
// not its bytes typed as Latin-1.
TEST(TitleDesktop, BothTitlePropertiesHoldTheTitleAsUtf8Text) {
  SKIP_WITHOUT_DESKTOP_TOOLS();
  if (!RunTool({"sh", "-c", "command -v xprop"}, "")) GTEST_SKIP() << "xprop is not installed";
  DesktopSession session;
  session.Start(kBallisticsProgram);
  const auto legacy = RunTool({"xprop", "-id", session.Window(), "WM_NAME"}, session.XDisplay());
  const auto current =
      RunTool({"xprop", "-id", session.Window(), "_NET_WM_NAME"}, session.XDisplay());
  EXPECT_EQ(legacy.value_or("(xprop failed)"), "WM_NAME(UTF8_STRING) = \"Баллистика\"\n");
  EXPECT_EQ(current.value_or("(xprop failed)"), "_NET_WM_NAME(UTF8_STRING) = \"Баллистика\"\n");
}

TEST(TitleDesktop, SpaceDuringAnimationLeadsToMenu) {
  SKIP_WITHOUT_DESKTOP_TOOLS();
  ASSERT_EQ(Headless().Failed, 0);
  DesktopSession session;
  session.Start(kBallisticsProgram);
  session.SendKeys({"space"});
  EXPECT_EQ(Keep(session, "menu-early", session.WaitForPicture(Headless().Screens.at("menu"), 30)),
            "");
}

// On a 1366x768 screen the window starts at 1x; stretched over the whole screen it is
// scaled sharply by 1.6, the text screen by 1.6 across and 1.92 down.
TEST(TitleDesktop, WindowOnSmallScreenStartsAtOneAndScalesSharplyWhenResized) {
  SKIP_WITHOUT_DESKTOP_TOOLS();
  ASSERT_EQ(Headless().Failed, 0);
  DesktopSession session(1366, 768);
  session.Start(kBallisticsProgram);
  EXPECT_EQ(
      Keep(session, "small-title", session.WaitForPicture(Headless().Screens.at("title"), 60)), "");
  EXPECT_EQ(session.LastScreenshot().Width, 640);
  session.SendKeys({"a"});  // another five seconds of the title
  session.Resize(1366, 768);
  EXPECT_EQ(
      Keep(session, "small-title-full", session.WaitForPicture(Headless().Screens.at("title"), 30)),
      "");
  EXPECT_EQ(session.LastScreenshot().Width, 1366);
  session.SendKeys({"space"});
  EXPECT_EQ(
      Keep(session, "small-menu-full", session.WaitForPicture(Headless().Screens.at("menu"), 30)),
      "");
}

// No display to open a window on: none named, or one that no server serves (under the
// sanitizers also: nothing reported as leaked).
class WithoutDisplay : public ::testing::TestWithParam<const char*> {};

TEST_P(WithoutDisplay, OneLineOnStderrAndStatusOne) {
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(err[1], 2);
    if (GetParam() == nullptr) {
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", GetParam(), 1);
    }
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    execl(kBallisticsProgram, kBallisticsProgram, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(err[1]);
  std::string output;
  char chunk[512];
  for (ssize_t got; (got = read(err[0], chunk, sizeof chunk)) > 0;) output.append(chunk, got);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(output.rfind("cannot open a window: ", 0), 0u) << output;
  EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
}

INSTANTIATE_TEST_SUITE_P(TitleDesktop, WithoutDisplay,
                         ::testing::Values(nullptr, ":65000", "nowhere:0"));

}  // namespace
}  // namespace ballistics::desktop
