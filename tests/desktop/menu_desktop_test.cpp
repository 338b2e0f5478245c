// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The menu, the help pages and the exit dialog in a real window: each picture the window
// shows for real key presses is the one the headless runner shows for the same keys, and
// leaving through the exit dialog ends the process with status 0.
#include <gtest/gtest.h>

#include <string>

#include "desktop/desktop_session.h"
#include "support/scripts.h"

namespace ballistics::desktop {
namespace {

using runner::Result;
using runner::RunScript;

const Result& Headless() {
  static const Result result = RunScript(R"(press Space
idle
screen menu
press Down
idle
screen solution-item
press Down
idle
screen help-item
press Enter
idle
screen help1
press Right
idle
screen help2
press Left
idle
screen help1-again
press Esc
idle
screen menu-again
)" + std::string(testing::kMenuToExit));
  return result;
}

TEST(MenuDesktop, MenuHelpPagesAndExitDialogEndWithStatusZero) {
  if (const auto missing = MissingTool()) GTEST_SKIP() << *missing;
  ASSERT_EQ(Headless().Failed, 0);
  DesktopSession session;
  session.Start(kBallisticsProgram);

  // Each key is typed only once the window shows the picture before it.
  const auto shows = [&](const std::string& name) {
    std::string difference = session.WaitForPicture(Headless().Screens.at(name), 30);
    if (!difference.empty()) {
      const std::string path =
          std::string(BALLISTICS_BINARY_DIR) + "/desktop-failures/menu-" + name + ".png";
      session.LastScreenshot().SavePng(path);
      difference = name + ": " + difference + "  (screenshot: " + path + ")";
    }
    return difference;
  };
  session.SendKeys({"space"});
  ASSERT_EQ(shows("menu"), "");
  session.SendKeys({"Down"});
  ASSERT_EQ(shows("solution-item"), "");
  session.SendKeys({"Down"});
  ASSERT_EQ(shows("help-item"), "");
  session.SendKeys({"Return"});
  ASSERT_EQ(shows("help1"), "");
  session.SendKeys({"Right"});
  ASSERT_EQ(shows("help2"), "");
  session.SendKeys({"Left"});
  ASSERT_EQ(shows("help1-again"), "");
  session.SendKeys({"Escape"});
  ASSERT_EQ(shows("menu-again"), "");
  session.SendKeys({"Up"});
  ASSERT_EQ(shows("exit-item"), "");
  session.SendKeys({"Return"});
  ASSERT_EQ(shows("exit-dialog"), "");
  session.SendKeys({"Down"});
  ASSERT_EQ(shows("yes"), "");
  session.SendKeys({"Return"});
  ASSERT_EQ(shows("farewell"), "");
  session.SendKeys({"space"});
  EXPECT_EQ(session.WaitForExit(10), 0) << session.ErrorOutput();
}

}  // namespace
}  // namespace ballistics::desktop
