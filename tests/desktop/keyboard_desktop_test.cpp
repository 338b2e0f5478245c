// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Real key events into a real window: the presses the desktop backend hands to the keyboard
// queue, seen through the key probe, and the window's own keys and ways out.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "desktop/desktop_session.h"

namespace ballistics::desktop {
namespace {

struct KeyCase {
  std::string Sent;                  // xdotool key name
  std::vector<std::string> Presses;  // probe lines, in order
};

// xdotool holds Shift itself for characters on the shifted level ("plus", "A"), which is
// a press of its own, as it would be for a person typing them.
const KeyCase kKeyCases[] = {
    {"Up", {"press 00 48"}},
    {"Down", {"press 00 50"}},
    {"Left", {"press 00 4b"}},
    {"Right", {"press 00 4d"}},
    {"KP_Up", {"press 00 48"}},
    {"KP_Down", {"press 00 50"}},
    {"KP_Left", {"press 00 4b"}},
    {"KP_Right", {"press 00 4d"}},
    {"Home", {"press 00 47"}},
    {"End", {"press 00 4f"}},
    {"Prior", {"press 00 49"}},
    {"Next", {"press 00 51"}},
    {"Insert", {"press 00 52"}},
    {"Delete", {"press 00 53"}},
    {"F1", {"press 00 3b"}},
    {"F10", {"press 00 44"}},
    {"Return", {"press 0d"}},
    {"KP_Enter", {"press 0d"}},
    {"BackSpace", {"press 08"}},
    {"Escape", {"press 1b"}},
    {"Tab", {"press 09"}},
    {"space", {"press 20"}},
    {"s", {"press 73"}},
    {"7", {"press 37"}},
    {"minus", {"press 2d"}},
    {"KP_Subtract", {"press 2d"}},
    {"KP_Add", {"press 2b"}},
    {"plus", {"press", "press 2b"}},
    {"shift+s", {"press", "press 53"}},
    {"alt+q", {"press", "press 00 10"}},
    {"Cyrillic_ef", {"press e4"}},
    {"shift+Cyrillic_ZHE", {"press", "press 86"}},
    {"Cyrillic_io", {"press f1"}},
    {"Shift_L", {"press"}},
    {"Control_L", {"press"}},
    {"Caps_Lock", {"press"}},
};

class KeyProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DESKTOP_TOOLS();
    session_.emplace();
    session_->Start(kKeyProbeProgram);
    ASSERT_EQ(session_->ReadLine(30), "ready") << session_->ErrorOutput();
  }

  // Sends one key and reads the presses it made: the probe's lines up to the marker press
  // (F9) that follows it, so a key that makes no press shows as none.
  std::vector<std::string> PressesOf(const std::string& key) {
    session_->SendKeys({key, "F9"});
    std::vector<std::string> lines;
    while (const std::optional<std::string> line = session_->ReadLine(10)) {
      if (*line == "press 00 43") return lines;
      lines.push_back(*line);
    }
    ADD_FAILURE() << "the marker key never arrived after " << key
                  << "; stderr: " << session_->ErrorOutput();
    return lines;
  }

  std::optional<DesktopSession> session_;
};

TEST_F(KeyProbe, KeysReachTheQueueAsThePcKeyboardGivesThem) {
  for (const KeyCase& key : kKeyCases) {
    EXPECT_EQ(PressesOf(key.Sent), key.Presses) << key.Sent;
  }
}

TEST_F(KeyProbe, FullscreenTogglesAreNotPassedOn) {
  EXPECT_EQ(PressesOf("F11"), std::vector<std::string>{});
  EXPECT_EQ(PressesOf("F11"), std::vector<std::string>{});
  // Alt+Enter is the window's as a whole, its Alt included.
  EXPECT_EQ(PressesOf("alt+Return"), std::vector<std::string>{});
  EXPECT_EQ(PressesOf("alt+Return"), std::vector<std::string>{});
}

// F8 turns the window's own voice on and off; the program never sees it.
TEST_F(KeyProbe, TheVoiceKeyIsNotPassedOn) {
  EXPECT_EQ(PressesOf("F8"), std::vector<std::string>{});
  EXPECT_EQ(PressesOf("F8"), std::vector<std::string>{});
}

TEST_F(KeyProbe, HeldKeyRepeatsAndItsReleaseIsNoPress) {
  session_->HoldKey("Down");
  int presses = 0;
  while (presses < 3) {
    const std::optional<std::string> line = session_->ReadLine(10);
    ASSERT_TRUE(line) << "the held key did not repeat";
    ASSERT_EQ(*line, "press 00 50");
    ++presses;
  }
  session_->ReleaseKey("Down");
  // Repeats that were on their way when the key was let go, then nothing but the marker.
  session_->SendKeys({"F9"});
  for (std::optional<std::string> line; (line = session_->ReadLine(10)) != "press 00 43";) {
    ASSERT_EQ(line, "press 00 50");
  }
}

TEST_F(KeyProbe, SigtermEndsCleanly) {
  session_->Signal(SIGTERM);
  EXPECT_EQ(session_->WaitForExit(10), 0) << session_->ErrorOutput();
}

TEST_F(KeyProbe, SigintEndsCleanly) {
  session_->Signal(SIGINT);
  EXPECT_EQ(session_->WaitForExit(10), 0) << session_->ErrorOutput();
}

TEST_F(KeyProbe, ClosingTheWindowEndsCleanly) {
  session_->CloseWindow();
  EXPECT_EQ(session_->WaitForExit(10), 0) << session_->ErrorOutput();
}

}  // namespace
}  // namespace ballistics::desktop
