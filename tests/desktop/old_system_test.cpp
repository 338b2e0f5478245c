// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The released .deb on Debian 11 (glibc 2.31, no SDL installed): scripts/linux --old-system
// installs it in a Debian 11 system of its own, where the program runs in a real window on
// the virtual X screen and plays from the title through the menu to a hit in the practice
// run, showing what the headless runner shows for the same keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "desktop/desktop_session.h"

namespace ballistics::desktop {
namespace {

const runner::Result& Headless() {
  static const runner::Result result = runner::RunScript(
      "idle\nscreen title\npress Space\nidle\nscreen menu\n"
      "press Down\nidle\npress Down\nidle\npress Down\nidle\npress Enter\nidle\n"
      "screen demonstration\npress Space\nidle\nscreen entry\n"
      "type \"1273\"\npress Enter\nwait 60\nidle\nscreen verdict\n");
  return result;
}

TEST(OldSystem, PackagedProgramPlaysFromTheTitleToAPracticeHit) {
  SKIP_WITHOUT_DESKTOP_TOOLS();
  const std::filesystem::path root = BALLISTICS_OLD_SYSTEM_ROOT;
  if (!std::filesystem::exists(root / "usr/bin/ballistics")) {
    GTEST_SKIP() << "no package installed in " << root << ": scripts/linux --old-system";
  }
  if (geteuid() != 0) GTEST_SKIP() << "running the old system (chroot) needs root";
  const runner::Result& headless = Headless();
  ASSERT_EQ(headless.Failed, 0);
  ASSERT_NE(headless.Screens.at("verdict").Row(1).find("Вы попали!!!"), std::string::npos);

  DesktopSession session;
  // The X server is reached through its abstract socket, which a chroot does not hide.
  session.StartCommand({"chroot", root.string(), "/usr/bin/ballistics"});
  EXPECT_EQ(session.WaitForPicture(headless.Screens.at("title"), 60), "");
  session.SendKeys({"space"});
  ASSERT_EQ(session.WaitForPicture(headless.Screens.at("menu"), 60), "");
  session.SendKeys({"Down", "Down", "Down", "Return"});
  EXPECT_EQ(session.WaitForTopRow(headless.Screens.at("demonstration"), 120), "");
  session.SendKeys({"space"});
  EXPECT_EQ(session.WaitForTopRow(headless.Screens.at("entry"), 30), "");
  session.SendKeys({"1", "2", "7", "3", "Return"});
  EXPECT_EQ(session.WaitForTopRow(headless.Screens.at("verdict"), 120), "");
  EXPECT_EQ(session.ErrorOutput(), "");
}

}  // namespace
}  // namespace ballistics::desktop
