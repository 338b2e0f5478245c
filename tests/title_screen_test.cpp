// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The title: its rings and prompt, and how it leads on to the main menu, run through the
// scripted runner on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runner/runner.h"
#include "support/scripts.h"

namespace ballistics {
namespace {

using testing::LogOf;

using runner::Result;
using runner::RunOptions;
using runner::RunScript;
using runner::Snapshot;

const std::string kPrompt =
    "                        Нажмите <пробел> для продолжения                        ";
// 401 circles, each followed by Delay(1000) = 1001 counts of 15 us.
constexpr double kAnimationSeconds = 401 * 1001 * kDelayCountSeconds;

// What the program showed over time, seen at its waits.
struct Timeline {
  double PromptAt = -1;  // first wait with the prompt on row 1 of the graphics screen
  double MenuAt = -1;    // first wait in the text mode after the title
  Picture LastTitle;     // the title picture at its last wait
  Result Run;
};

Timeline RunTitle(const std::string& script) {
  Timeline timeline;
  RunOptions options;
  options.OnWait = [&timeline](Display& display) {
    const Picture& picture = display.CurrentPicture();
    const double now = display.GetBackend().Now();
    if (picture.Mode == GraphicsMode && timeline.MenuAt < 0) {
      timeline.LastTitle = picture;
      const std::string row1(picture.Cells.begin(), picture.Cells.begin() + kTextColumns);
      if (timeline.PromptAt < 0 && row1.find("<") != std::string::npos) timeline.PromptAt = now;
    } else if (picture.Mode == TextMode && timeline.LastTitle.Version != 0 && timeline.MenuAt < 0) {
      timeline.MenuAt = now;
    }
  };
  timeline.Run = RunScript(script, options);
  return timeline;
}

int PixelOf(const Picture& picture, int x, int y) { return picture.Pixels[y * kSurfaceWidth + x]; }

// The colour band of each ring, as the title draws them: c = r * 15 / 400, halves to even.
struct Band {
  int First;
  int Last;
  int Colour;
};
constexpr Band kBands[] = {
    {0, 13, 0},     {14, 39, 1},    {40, 66, 2},    {67, 93, 3},    {94, 120, 4},   {121, 146, 5},
    {147, 173, 6},  {174, 199, 7},  {200, 226, 8},  {227, 253, 9},  {254, 280, 10}, {281, 306, 11},
    {307, 333, 12}, {334, 359, 13}, {360, 386, 14}, {387, 400, 15},
};

TEST(TitleScreen, FinalPictureHasRingBandsAndPromptBand) {
  const Result result = RunScript("idle\nscreen title\n");
  ASSERT_EQ(result.Failed, 0) << LogOf(result);
  const Snapshot& title = result.Screens.at("title");
  ASSERT_EQ(title.Mode, GraphicsMode);

  // On the horizontal axis right of the centre each pixel belongs to exactly one ring: the
  // band edges, the halves that round to even (40, 120, 200, 280) included.
  for (const Band& band : kBands) {
    for (const int r : {band.First, band.Last}) {
      if (320 + r > 639) continue;
      EXPECT_EQ(title.At(320 + r, 240), band.Colour) << "radius " << r;
    }
  }
  // Downwards too (the left and upper halves mirror these).
  EXPECT_EQ(title.At(320, 240 + 93), 3);
  EXPECT_EQ(title.At(320, 240 + 94), 4);
  EXPECT_EQ(title.At(320 - 120, 240), 4);
  EXPECT_EQ(title.At(320, 240 - 200), 8);

  // Every coloured pixel lies in its own band, the outer ones clipped into the corners.
  int outerColours = 0;
  for (int y = 16; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int colour = title.At(x, y);
      if (colour == 0) continue;
      const Band& band = kBands[colour];
      const double distance = std::hypot(x - 320, y - 240);
      ASSERT_GE(distance, band.First - 1.0) << x << "," << y << " colour " << colour;
      ASSERT_LE(distance, band.Last + 1.0) << x << "," << y << " colour " << colour;
      if (colour >= 13) ++outerColours;
    }
  }
  EXPECT_GT(outerColours, 0);

  // The prompt fills row 1; its 16 pixel rows are a black band with the white phrase in
  // columns 25..56 only.
  EXPECT_EQ(title.Row(1), kPrompt);
  int white = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int colour = title.At(x, y);
      ASSERT_TRUE(colour == 0 || colour == 15) << x << "," << y;
      if (colour == 15) {
        ++white;
        ASSERT_GE(x, 24 * 8) << y;
        ASSERT_LT(x, 56 * 8) << y;
      }
    }
  }
  EXPECT_GT(white, 32 * 8);
  EXPECT_NE(title.At(0, 16), 0) << "the rings go on right below the band";
}

TEST(TitleScreen, AnimationTakesItsCountsThenTimesOutAfterFiveSeconds) {
  const Timeline timeline = RunTitle("idle\nwait 4.9\nscreen waiting\nwait 0.2\nscreen menu\n");
  ASSERT_EQ(timeline.Run.Failed, 0) << LogOf(timeline.Run);
  EXPECT_NEAR(timeline.PromptAt, kAnimationSeconds, 0.01);
  EXPECT_NEAR(timeline.MenuAt - timeline.PromptAt, 5.0, 0.001);
  EXPECT_EQ(timeline.Run.Screens.at("waiting").Row(1), kPrompt);
  EXPECT_EQ(timeline.Run.Screens.at("menu").Mode, TextMode);
}

TEST(TitleScreen, SpaceDuringAnimationLeadsOnAtOnce) {
  const Timeline timeline = RunTitle("wait 1\npress Space\nidle\nscreen menu\n");
  ASSERT_EQ(timeline.Run.Failed, 0) << LogOf(timeline.Run);
  EXPECT_EQ(timeline.Run.Screens.at("menu").Mode, TextMode);
  EXPECT_LT(timeline.PromptAt, 0) << "the prompt is never shown";
  EXPECT_NEAR(timeline.MenuAt, 1.0, 0.05);
  // About 66 circles fit in a second; the remaining ones are never drawn.
  EXPECT_EQ(PixelOf(timeline.LastTitle, 320 + 60, 240), 2);
  EXPECT_EQ(PixelOf(timeline.LastTitle, 320 + 70, 240), 0);
  EXPECT_EQ(PixelOf(timeline.LastTitle, 320 + 300, 240), 0);
}

// Keys other than space: during the animation each is read and dropped; after the prompt
// each starts a new wait of five seconds.
struct OtherKeyCase {
  const char* Name;
  const char* Script;
  double PromptToMenu;  // seconds from the prompt to the main menu
};

void PrintTo(const OtherKeyCase& value, std::ostream* out) { *out << value.Name; }

class TitleOtherKeys : public ::testing::TestWithParam<OtherKeyCase> {};

TEST_P(TitleOtherKeys, DoNotLeadOn) {
  const Timeline timeline = RunTitle(GetParam().Script);
  ASSERT_EQ(timeline.Run.Failed, 0) << LogOf(timeline.Run);
  EXPECT_NEAR(timeline.PromptAt, kAnimationSeconds, 0.01);
  EXPECT_NEAR(timeline.MenuAt - timeline.PromptAt, GetParam().PromptToMenu, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    TitleScreen, TitleOtherKeys,
    ::testing::Values(OtherKeyCase{"DuringAnimation",
                                   "wait 1\npress 'a' Esc Enter\nwait 1\ntype \"xyz\"\nidle\n"
                                   "wait 6\nscreen menu\n",
                                   5.0},
                      OtherKeyCase{
                          "LetterEveryFourSeconds",
                          "idle\nwait 4\npress 'a'\nwait 4\npress 'a'\nwait 4\npress 'a'\nwait 6\n",
                          17.0},
                      OtherKeyCase{"EscAfterPrompt", "idle\nwait 2\npress Esc\nwait 8\n", 7.0},
                      OtherKeyCase{"ArrowAfterPrompt", "idle\nwait 3\npress Up\nwait 9\n", 8.0},
                      OtherKeyCase{"EnterAfterPrompt", "idle\nwait 1\npress Enter\nwait 7\n", 6.0}),
    [](const ::testing::TestParamInfo<OtherKeyCase>& info) { return info.param.Name; });

TEST(TitleScreen, ShiftAloneAfterPromptLeadsOn) {
  const Timeline timeline = RunTitle("idle\nwait 2\npress Shift\nidle\nscreen menu\n");
  ASSERT_EQ(timeline.Run.Failed, 0) << LogOf(timeline.Run);
  EXPECT_NEAR(timeline.MenuAt - timeline.PromptAt, 2.0, 0.01);
  EXPECT_EQ(timeline.Run.Screens.at("menu").Mode, TextMode);
}

TEST(TitleScreen, SpaceAfterPromptLeadsOn) {
  const Timeline timeline = RunTitle("idle\nwait 1.5\npress Space\nidle\n");
  ASSERT_EQ(timeline.Run.Failed, 0) << LogOf(timeline.Run);
  EXPECT_NEAR(timeline.MenuAt - timeline.PromptAt, 1.5, 0.01);
}

TEST(TitleScreen, StartUpSeedsTheGeneratorFromTheClock) {
  // Two runs started at different times of day leave different generator states.
  auto stateAt = [](const char* clock) {
    std::uint32_t state = 0;
    RunOptions options;
    options.OnWait = [&state](Display& display) {
      if (state == 0) state = display.RandomState();
    };
    const Result result = RunScript(std::string("clock ") + clock + "\nwait 0.01\n", options);
    EXPECT_EQ(result.Failed, 0) << LogOf(result);
    return state;
  };
  EXPECT_NE(stateAt("08:00:00.00"), stateAt("08:00:00.01"));
}

}  // namespace
}  // namespace ballistics
