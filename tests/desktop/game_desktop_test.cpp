// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game in a real window: from the main menu into the game, a dive started by a real key
// press at the moment the window shows the plane in the hit window of the house it shows,
// the verdict, the score and Esc back to the menu. The scene is drawn at random, so beyond
// the text screens only the top text row is compared; it is opaque text.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "desktop/desktop_session.h"
#include "display/display.h"
#include "display/output/layout.h"

namespace ballistics::desktop {
namespace {

using Clock = std::chrono::steady_clock;

const runner::Result& Headless() {
  static const runner::Result result = runner::RunScript(
      "press Space\nidle\nscreen menu\n"
      "press Down\nidle\nscreen down1\npress Down\nidle\nscreen down2\n"
      "press Down\nidle\nscreen down3\npress Down\nidle\nscreen down4\n"
      "press Enter\nidle\nscreen intro\n"
      "press Space\nidle\nscreen waiting\n"
      "press Esc\nidle\nscreen menu-again\n");
  return result;
}

// A picture whose top row shows `text` from column 1, as the display services draw it.
runner::Snapshot TopRowShowing(const std::string& text) {
  runner::RunOptions options;
  options.Program = [&](Display& display) {
    display.SetMode(GraphicsMode);
    display.Locate(1, 1);
    display.PrintText(text);
    display.WaitKey(0);
    return 0;
  };
  return runner::RunScript("idle\nscreen row\n", options).Screens.at("row");
}

// The window pixel at the centre of picture pixel (x, y).
std::uint32_t PictureAt(const Screenshot& shot, int x, int y) {
  const PresentRect rect = FitPicture(shot.Width, shot.Height);
  const int wx = rect.X + static_cast<int>((x + 0.5) * rect.Width / kSurfaceWidth);
  const int wy = rect.Y + static_cast<int>((y + 0.5) * rect.Height / kSurfaceHeight);
  return shot.At(wx, wy);
}

// The house's apex x: its yellow roof tip is the only yellow on picture row 420.
std::optional<int> HouseOf(const Screenshot& shot) {
  for (int x = 450; x <= 629; ++x) {
    if (PictureAt(shot, x, 420) == kPalette[14]) return x;
  }
  return std::nullopt;
}

// The level-flight counter P of the plane the window shows: its nose tip is the rightmost
// light grey pixel of picture row 20, at P + 20.
std::optional<int> FlightPositionOf(const Screenshot& shot) {
  for (int x = 639; x >= 0; --x) {
    if (PictureAt(shot, x, 20) == kPalette[7]) return x - 20;
  }
  return std::nullopt;
}

TEST(GameDesktop, MenuToGameToAHitTheScoreAndBackToTheMenu) {
  if (const auto missing = MissingTool()) GTEST_SKIP() << *missing;
  const runner::Result& headless = Headless();
  ASSERT_EQ(headless.Failed, 0);

  DesktopSession session;
  session.Start(kBallisticsProgram);
  session.SendKeys({"space"});
  ASSERT_EQ(session.WaitForPicture(headless.Screens.at("menu"), 60), "");
  for (const char* step : {"down1", "down2", "down3", "down4"}) {
    session.SendKeys({"Down"});
    ASSERT_EQ(session.WaitForPicture(headless.Screens.at(step), 30), "") << step;
  }
  session.SendKeys({"Return"});
  ASSERT_EQ(session.WaitForPicture(headless.Screens.at("intro"), 30), "");
  session.SendKeys({"space"});
  ASSERT_EQ(session.WaitForTopRow(headless.Screens.at("waiting"), 30), "");
  const std::optional<int> house = HouseOf(session.TakeScreenshot());
  ASSERT_TRUE(house.has_value());

  // Space starts the level flight; seven presses of minus then slow it to DelayStep 0.2,
  // about 75 ms a pixel, so that the window can be watched and a press land in the 27
  // positions from house - 401 to house - 375 that hit.
  session.SendKeys({"space", "minus", "minus", "minus", "minus", "minus", "minus", "minus"});
  const int target = *house - 388;
  int seen = -1;
  bool wrapped = false;
  const Clock::time_point start = Clock::now();
  for (;;) {
    ASSERT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 120)
        << "the plane never reached P " << target << "; last seen at " << seen;
    const std::optional<int> p = FlightPositionOf(session.TakeScreenshot());
    if (!p) continue;
    // Already past the window on the first sight: wait for the next crossing.
    if (seen < 0 && *p > target - 6) wrapped = true;
    if (wrapped && seen >= 0 && *p < seen) wrapped = false;
    seen = *p;
    if (!wrapped && *p >= target - 4) break;
  }
  // Esc in the dive takes away the pauses of the rest of the shot.
  session.SendKeys({"space", "Escape"});
  std::printf("house at %d, space pressed with the plane seen at P %d\n", *house, seen);

  const std::string prompt = "<s> - счёт, <пробел> - продолжить, <esc> - выйти      ";
  EXPECT_EQ(session.WaitForTopRow(TopRowShowing(prompt + "№ 1     Вы попали!!!"), 120), "");
  session.SendKeys({"s"});
  EXPECT_EQ(session.WaitForTopRow(TopRowShowing("<пробел> - продолжить, <esc> - выйти. Выстрелов: 1"
                                                "         Плох.: 1 : 0 :Хор."),
                                  30),
            "");
  session.SendKeys({"Escape"});
  EXPECT_EQ(session.WaitForPicture(headless.Screens.at("menu-again"), 30), "");
}

}  // namespace
}  // namespace ballistics::desktop
