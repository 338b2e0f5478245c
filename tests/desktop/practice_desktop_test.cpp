// The real program in a real window: from the main menu to the demonstration, on to the
// practice run, a typed distance and the verdict on the top row. The scenes are drawn at
// random, so beyond the menu only the top text row is compared with the headless run; it is
// opaque text and does not depend on the scene.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "desktop/desktop_session.h"
#include "display/sdl_layout.h"

namespace ballistics::desktop {
namespace {

using Clock = std::chrono::steady_clock;

#define SKIP_WITHOUT_DESKTOP_TOOLS() \
  if (const auto missing = MissingTool()) GTEST_SKIP() << *missing

const runner::Result& Headless() {
  static const runner::Result result = runner::RunScript(
      "press Space\nidle\nscreen menu\n"
      "press Down\nidle\nscreen down1\npress Down\nidle\nscreen down2\n"
      "press Down\nidle\nscreen down3\npress Enter\nidle\nscreen demonstration\n"
      "press Space\nidle\nscreen entry\n"
      "type \"1273\"\npress Enter\nwait 60\nidle\nscreen verdict\n");
  return result;
}

// "" when the window's top text row (picture rows 0..15) shows what the snapshot's does.
std::string CompareTopRow(const Screenshot& shot, const runner::Snapshot& snapshot) {
  if (shot.Width <= 0) return "no screenshot";
  const PresentRect rect = FitPicture(shot.Width, shot.Height);
  int wrong = 0;
  for (int y = 0; y < 16; ++y) {
    const int wy = rect.Y + static_cast<int>((y + 0.5) * rect.Height / snapshot.Height);
    for (int x = 0; x < snapshot.Width; ++x) {
      const int wx = rect.X + static_cast<int>((x + 0.5) * rect.Width / snapshot.Width);
      wrong += shot.At(wx, wy) != kPalette[snapshot.At(x, y) & 15];
    }
  }
  return wrong == 0 ? "" : std::to_string(wrong) + " pixels of the top row differ";
}

// Takes screenshots until the top row shows the snapshot's; returns the difference left
// after `timeoutSeconds` ("" on success) and the seconds it took in `seconds`.
std::string WaitForTopRow(DesktopSession& session, const runner::Snapshot& snapshot,
                          double timeoutSeconds, double& seconds) {
  const Clock::time_point start = Clock::now();
  std::string difference;
  do {
    difference = CompareTopRow(session.TakeScreenshot(), snapshot);
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (difference.empty()) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (seconds < timeoutSeconds);
  return difference;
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

  double demonstration = 0;
  session.SendKeys({"Return"});
  EXPECT_EQ(WaitForTopRow(session, headless.Screens.at("demonstration"), 120, demonstration), "");
  double entry = 0;
  session.SendKeys({"space"});
  EXPECT_EQ(WaitForTopRow(session, headless.Screens.at("entry"), 30, entry), "");
  session.SendKeys({"1", "2", "7", "3"});
  double pass = 0;
  session.SendKeys({"Return"});
  EXPECT_EQ(WaitForTopRow(session, headless.Screens.at("verdict"), 120, pass), "");
  // The real length of the two passes, for the record (not a check).
  RecordProperty("demonstration_seconds", std::to_string(demonstration));
  RecordProperty("practice_pass_seconds", std::to_string(pass));
  std::printf("demonstration pass %.2f s, practice pass at 1273 m %.2f s\n", demonstration, pass);
}

}  // namespace
}  // namespace ballistics::desktop
