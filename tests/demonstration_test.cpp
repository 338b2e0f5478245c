// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runs/demonstration.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runner/runner.h"

namespace ballistics {
namespace {

struct Outcome {
  runner::Result Result;
  std::optional<DemonstrationEnd> End;  // how it ended, once it returned
};

// Runs the demonstration alone under the scripted runner; a script ending in `expect-exit`
// lets it return.
Outcome Demonstration(const std::string& script) {
  Outcome outcome;
  runner::RunOptions options;
  options.Program = [&outcome](Display& display) {
    outcome.End = RunDemonstration(display);
    return 0;
  };
  outcome.Result = runner::RunScript(script, options);
  for (const std::string& line : outcome.Result.Log) {
    EXPECT_EQ(line.rfind("ok", 0), 0u) << line;
  }
  return outcome;
}

const std::string kPrompt = "Нажмите <пробел> для продолжения...";

TEST(Demonstration, FinalPictureShowsTheAnswerAndTheRingsOnTheHouse) {
  const Outcome run = Demonstration("random 4242\nidle\nscreen end\npress Space\nexpect-exit\n");
  EXPECT_EQ(run.End, DemonstrationEnd::PracticeRun);
  ASSERT_EQ(run.Result.Screens.count("end"), 1u);
  const runner::Snapshot& end = run.Result.Screens.at("end");
  EXPECT_EQ(end.Mode, GraphicsMode);
  EXPECT_EQ(end.Row(1), "S = 1273 . " + std::string(34, ' ') + kPrompt);
  EXPECT_EQ(end.Row(2), std::string(80, ' '));

  // Nine rings of radius 0 .. 8 about the bomb's last position (402, 439), each of one
  // colour; the house's walls under them.
  EXPECT_NE(end.At(402, 439), 9);
  for (int r = 1; r <= 8; ++r) {
    const int colour = end.At(402 + r, 439);
    EXPECT_EQ(end.At(402 - r, 439), colour) << r;
    EXPECT_EQ(end.At(402, 439 - r), colour) << r;
    EXPECT_EQ(end.At(402, 439 + r), colour) << r;
  }
  EXPECT_EQ(end.At(400, 421), 14);  // the roof, above the rings

  // The plane's last drawing: reference (629.4, 29.5), the top of its fin at row 30.
  EXPECT_EQ(end.At(629, 30), 7);
  EXPECT_EQ(end.At(634, 30), 7);

  // The level plane's wipe box turned the band's rows 14 and 15 from x = 0 to 40 light
  // blue; only the dive's drawings lie on it since, no black and no text.
  for (int y = 14; y <= 15; ++y) {
    for (int x = 0; x <= 40; ++x) {
      EXPECT_NE(end.At(x, y), 0) << x << "," << y;
      EXPECT_NE(end.At(x, y), 15) << x << "," << y;
    }
  }
  EXPECT_EQ(end.At(60, 14), 0);  // the black band beyond the box
}

TEST(Demonstration, EscTakesThePausesAwayButThePassPlaysToItsEnd) {
  const Outcome slow = Demonstration("random 99\nidle\nscreen end\npress Esc\nexpect-exit\n");
  const Outcome fast =
      Demonstration("random 99\nwait 0.5\npress Esc\nidle\nscreen end\npress Esc\nexpect-exit\n");
  EXPECT_EQ(slow.End, DemonstrationEnd::MainMenu);
  EXPECT_EQ(fast.End, DemonstrationEnd::MainMenu);
  const runner::Snapshot& a = slow.Result.Screens.at("end");
  const runner::Snapshot& b = fast.Result.Screens.at("end");
  EXPECT_EQ(a.Pixels, b.Pixels);
  EXPECT_EQ(a.Rows, b.Rows);
  EXPECT_LT(fast.Result.Seconds, 1.0);
  EXPECT_GT(slow.Result.Seconds, 5.0);
}

// The demonstration's speed is fixed: the practice run's speed keys change nothing in it.
TEST(Demonstration, SpeedKeysLeaveThePassAsItIs) {
  const Outcome plain = Demonstration("random 5\nidle\nscreen end\npress Esc\nexpect-exit\n");
  const Outcome pressed = Demonstration(
      "random 5\nwait 0.5\npress '-' '-' '-' '-' '-' '-' '-'\nwait 2\npress '+' '+'\nidle\n"
      "screen end\npress Esc\nexpect-exit\n");
  EXPECT_EQ(pressed.Result.Screens.at("end").Pixels, plain.Result.Screens.at("end").Pixels);
  EXPECT_EQ(pressed.Result.Seconds, plain.Result.Seconds);
  EXPECT_GT(plain.Result.Seconds, 5.0);
}

TEST(Demonstration, PromptIgnoresOtherKeys) {
  // After each ignored key the demonstration still waits (idle); then the key that counts.
  struct Case {
    std::string keys;
    DemonstrationEnd end;
  };
  for (const Case& c :
       {Case{"press 'x'\nidle\npress Shift\nidle\npress Enter\nidle\npress Space",
             DemonstrationEnd::PracticeRun},
        Case{"press Up\nidle\npress 's'\nidle\npress Esc", DemonstrationEnd::MainMenu}}) {
    const Outcome run = Demonstration("random 7\nidle\n" + c.keys + "\nexpect-exit\n");
    EXPECT_EQ(run.End, c.end) << c.keys;
    EXPECT_EQ(run.Result.Failed, 0) << c.keys;
  }
}

}  // namespace
}  // namespace ballistics
