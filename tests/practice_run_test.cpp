// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runs/practice_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/headless/headless_backend.h"
#include "runner/runner.h"

namespace ballistics {
namespace {

struct Outcome {
  runner::Result Result;
  bool Left = false;     // the run returned (on its way to the game offer)
  double PromptAt = -1;  // virtual time at which the result prompt first stood on row 1
  // Idle polls that wait for the user, and those of them that may rest until the next key.
  int SettledIdlePolls = 0;
  int UntilKeyRests = 0;
  const runner::Snapshot& Shot(const std::string& name) const { return Result.Screens.at(name); }
};

// Runs the practice run alone under the scripted runner, with the generator pinned; a
// script ending in `expect-exit` lets it return.
Outcome Practice(const std::string& steps, int seed = 1) {
  Outcome outcome;
  runner::RunOptions options;
  options.Program = [&outcome](Display& display) {
    RunPracticeRun(display);
    outcome.Left = true;
    return 0;
  };
  options.OnWait = [&outcome](Display& display) {
    if (outcome.PromptAt < 0 && display.CurrentPicture().Cell(1, 1) == '<') {
      outcome.PromptAt = display.GetBackend().Now();
    }
    const auto& backend = static_cast<const HeadlessBackend&>(display.GetBackend());
    if (backend.CurrentWait() == WaitKind::IdlePoll && backend.WaitsForUser()) {
      ++outcome.SettledIdlePolls;
      outcome.UntilKeyRests += backend.CurrentRestsUntilKey() ? 1 : 0;
    }
  };
  outcome.Result =
      runner::RunScript("random " + std::to_string(seed) + "\nidle\n" + steps, options);
  for (const std::string& line : outcome.Result.Log) {
    EXPECT_EQ(line.rfind("ok", 0), 0u) << line;
  }
  return outcome;
}

// One attempt at `distance` (typed, then Enter, then `flightKeys` for the flight), its final
// picture taken as "end", then Esc.
Outcome Attempt(const std::string& distance, const std::string& flightKeys = "", int seed = 1) {
  return Practice("type \"" + distance + "\"\npress Enter " + flightKeys +
                      "\nidle\nscreen end\npress Esc\nexpect-exit\n",
                  seed);
}

const std::string kEntry = "Введите значение расстояния s =";  // 31 characters
const std::string kPromptRow = "<enter> - повторить, <escape> - в меню" + std::string(24, ' ');
const std::string kHit = "Вы попали!!!      ";
const std::string kMiss = "Вы промазали...   ";

std::string EntryRow(const std::string& digits) {
  return kEntry + digits + std::string(49 - digits.size(), ' ');
}

TEST(PracticeRun, VerdictsAcrossTheHitBand) {
  struct Case {
    std::string distance;
    bool hit;
  };
  // The whole metres that hit run from 1229 to 1300; no flower centre lies under the probe
  // on these scenes.
  for (int seed : {1, 2}) {
    for (const Case& c : std::vector<Case>{{"1273", true},
                                           {"1250", true},
                                           {"1229", true},
                                           {"1300", true},
                                           {"1200", false},
                                           {"1350", false},
                                           {"1228", false},
                                           {"1301", false},
                                           {"1789", false}}) {
      const Outcome run = Attempt(c.distance, "", seed);
      EXPECT_TRUE(run.Left);
      EXPECT_EQ(run.Shot("end").Row(1), kPromptRow + (c.hit ? kHit : kMiss))
          << c.distance << " seed " << seed;
    }
  }
}

TEST(PracticeRun, NoDigitsIsZeroMetres) {
  const Outcome run = Practice("press Enter\nidle\nscreen end\npress Esc\nexpect-exit\n");
  const runner::Snapshot& end = run.Shot("end");
  EXPECT_EQ(end.Row(1), kPromptRow + kMiss);
  // Released at x = 400: the dive's wipe box (380, 19) .. (430, 59) holds only sky and the
  // bomb's first dots below the plane's rows.
  int dots = 0;
  for (int y = 41; y <= 59; ++y) {
    for (int x = 380; x <= 430; ++x) {
      const int colour = end.At(x, y);
      EXPECT_TRUE(colour == 9 || colour == 4) << x << "," << y;
      dots += colour == 4;
    }
  }
  EXPECT_GT(dots, 10);
}

TEST(PracticeRun, DistanceAboveTheRangeIsRejectedUntilEnter) {
  const Outcome run = Practice(
      "type \"1790\"\npress Enter\nidle\nscreen message\n"
      "type \"5x\"\npress Esc\nidle\nscreen still\n"
      "press Enter\nidle\nscreen entry\n"
      "type \"1273\"\npress Enter\nidle\nscreen end\npress Esc\nexpect-exit\n");
  const std::string message =
      "Значение слишком велико. Задайте расстояние от 0 до 1789 " + std::string(23, ' ');
  EXPECT_EQ(run.Shot("message").Row(1), message);
  EXPECT_EQ(run.Shot("still").Row(1), message);  // digits and even Esc are swallowed
  EXPECT_EQ(run.Shot("entry").Row(1), EntryRow(""));
  EXPECT_EQ(run.Shot("end").Row(1), kPromptRow + kHit);
  EXPECT_TRUE(run.Left);
  // The message waits for keys alone: once settled, its rests last until the next key.
  EXPECT_GT(run.SettledIdlePolls, 0);
  EXPECT_EQ(run.UntilKeyRests, run.SettledIdlePolls);
}

TEST(PracticeRun, TwentyDigitsEndTheEntryByThemselves) {
  struct Case {
    std::string digits;
    std::string row;
  };
  for (const Case& c : std::vector<Case>{
           {"00000000000000001273", kPromptRow + kHit},  // leading zeros change nothing
           {"12345678901234567890",
            "Значение слишком велико. Задайте расстояние от 0 до 1789 " + std::string(23, ' ')},
       }) {
    const Outcome run = Practice("type \"" + c.digits + "\"\nidle\nscreen end\n");
    EXPECT_EQ(run.Shot("end").Row(1), c.row) << c.digits;
  }
}

TEST(PracticeRun, EntryShowsDigitsOnlyAndRestartsOnBackspaceOrAltQ) {
  struct Case {
    std::string keys;
    std::string shown;
  };
  for (const Case& c : std::vector<Case>{
           {"type \"1a2.7-3\"\npress Left Right Up Down Shift '+' Tab", "1273"},
           {"type \"99\"\npress Backspace\ntype \"1273\"", "1273"},
           {"type \"99\"\npress AltQ\ntype \"1273\"", "1273"},
           {"type \"99\"\npress Backspace", ""},
       }) {
    const Outcome run = Practice(c.keys +
                                 "\nidle\nscreen typed\npress Enter\nidle\nscreen end\n"
                                 "press Esc\nexpect-exit\n");
    EXPECT_EQ(run.Shot("typed").Row(1), EntryRow(c.shown)) << c.keys;
    EXPECT_EQ(run.Shot("end").Row(1), kPromptRow + (c.shown == "1273" ? kHit : kMiss)) << c.keys;
  }
}

TEST(PracticeRun, EscLeavesThroughTheGameOfferFromTheEntryAndThePrompt) {
  EXPECT_TRUE(Practice("type \"12\"\npress Esc\nexpect-exit\n").Left);
  // Enter at the prompt starts a new attempt on a new scene; Esc there leaves.
  const Outcome again = Practice(
      "type \"1273\"\npress Enter\nidle\nscreen first\npress 'x'\nidle\npress Enter\nidle\n"
      "screen second\npress Esc\nexpect-exit\n");
  EXPECT_EQ(again.Shot("second").Row(1), EntryRow(""));
  EXPECT_NE(again.Shot("second").Pixels, again.Shot("first").Pixels);
  EXPECT_TRUE(again.Left);
  const Outcome prompt = Attempt("1273");
  EXPECT_TRUE(prompt.Left);
}

// The keys of the flight change only the pauses: the picture and the verdict stay.
TEST(PracticeRun, SpeedKeysAndEscChangeOnlyTheLengthOfThePass) {
  const Outcome plain = Attempt("1273");
  const double base = plain.PromptAt;
  struct Case {
    std::string keys;
    double minRatio, maxRatio;
  };
  for (const Case& c : std::vector<Case>{
           {"'-' '-' '-' '-' '-' '-'", 4.5, 5.0},          // DelayStep 0.3
           {"'-' '-' '-' '-' '-' '-' '-'", 7.0, 7.5},      // 0.0999999 becomes 0.2
           {"'-' '-' '-' '-' '-' '-' '-' '-'", 7.0, 7.5},  // and stays 0.2
           {"'+' '+' '+' '+' '+'", 0.5, 0.7},              // 2.5
           {"'x' Esc", 0.0, 0.05},                         // one count per pause
       }) {
    const Outcome run = Attempt("1273", c.keys);
    EXPECT_EQ(run.Shot("end").Pixels, plain.Shot("end").Pixels) << c.keys;
    EXPECT_EQ(run.Shot("end").Rows, plain.Shot("end").Rows) << c.keys;
    EXPECT_GT(run.PromptAt / base, c.minRatio) << c.keys;
    EXPECT_LT(run.PromptAt / base, c.maxRatio) << c.keys;
  }
  EXPECT_EQ(Attempt("1273", "'-' '-' '-' '-' '-' '-' '-'").PromptAt,
            Attempt("1273", "'-' '-' '-' '-' '-' '-' '-' '-'").PromptAt);
}

TEST(PracticeRun, EscLateInTheFlightStillJudgesTheBomb) {
  const Outcome plain = Attempt("1250");
  const Outcome late = Practice(
      "type \"1250\"\npress Enter\nwait 3\npress Esc\nidle\nscreen end\npress Esc\n"
      "expect-exit\n");
  EXPECT_EQ(late.Shot("end").Row(1), kPromptRow + kHit);
  EXPECT_EQ(late.Shot("end").Pixels, plain.Shot("end").Pixels);
  EXPECT_GT(late.PromptAt, 3);
  EXPECT_LT(late.PromptAt, plain.PromptAt - 1);
}

}  // namespace
}  // namespace ballistics
