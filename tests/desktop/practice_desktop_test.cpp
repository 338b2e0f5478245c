// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The real program in a real window: from the main menu to the demonstration, on to the
// practice run, a typed distance and the verdict on the top row. The scenes are drawn at
// random, so beyond the menu only the top text row is compared with the headless run; it is
// opaque text and does not depend on the scene.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "desktop/desktop_session.h"

namespace ballistics::desktop {
namespace {

using Clock = std::chrono::steady_clock;

const runner::Result& Headless() {
  static const runner::Result result = runner::RunScript(
      "press Space\nidle\nscreen menu\n"
      "press Down\nidle\nscreen down1\npress Down\nidle\nscreen down2\n"
      "press Down\nidle\nscreen down3\npress Enter\nidle\nscreen demonstration\n"
      "press Space\nidle\nscreen entry\n"
      "type \"1273\"\npress Enter\nwait 60\nidle\nscreen verdict\n");
  return result;
}

TEST(PracticeDesktop, MenuToDemonstrationToVerdictOfATypedDistance) {
  SKIP_WITHOUT_DESKTOP_TOOLS();
  const runner::Result& headless = Headless();
  ASSERT_EQ(headless.Failed, 0);
  ASSERT_EQ(headless.Screens.at("verdict").Row(1),
            "<enter> - повторить, <escape> - в меню" + std::string(24, ' ') + "Вы попали!!!      ");

  DesktopSession session;
  session.Start(kBallisticsProgram);
  session.SendKeys({"space"});
  ASSERT_EQ(session.WaitForPicture(headless.Screens.at("menu"), 60), "");
  for (const char* step : {"down1", "down2", "down3"}) {
    session.SendKeys({"Down"});
    ASSERT_EQ(session.WaitForPicture(headless.Screens.at(step), 30), "") << step;
  }

  // Waits for the top row of a step's picture; `seconds` is how long it took to show.
  const auto waitForTopRow = [&](const char* step, double timeoutSeconds, double& seconds) {
    const Clock::time_point start = Clock::now();
    const std::string difference = session.WaitForTopRow(headless.Screens.at(step), timeoutSeconds);
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return difference;
  };
  double demonstration = 0;
  session.SendKeys({"Return"});
  EXPECT_EQ(waitForTopRow("demonstration", 120, demonstration), "");
  double entry = 0;
  session.SendKeys({"space"});
  EXPECT_EQ(waitForTopRow("entry", 30, entry), "");
  session.SendKeys({"1", "2", "7", "3"});
  double pass = 0;
  session.SendKeys({"Return"});
  EXPECT_EQ(waitForTopRow("verdict", 120, pass), "");
  // The real length of the two passes, for the record (not a check).
  RecordProperty("demonstration_seconds", std::to_string(demonstration));
  RecordProperty("practice_pass_seconds", std::to_string(pass));
  std::printf("demonstration pass %.2f s, practice pass at 1273 m %.2f s\n", demonstration, pass);
}

}  // namespace
}  // namespace ballistics::desktop
