// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The problem's physics without a display: this program links the physics library alone.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "scene/physics/fall.h"

namespace ballistics {
namespace {

TEST(Physics, TheProblemFallsForItsClosedFormTimeAndDistance) {
  // With sin 30° = 1/2 and cos 30° = sqrt(3)/2: t = (-100 + sqrt(100^2 + 2 * 9.8 * 1000)) / 9.8
  // and L = 200 * sqrt(3) / 2 * t.
  const double t = (-100 + std::sqrt(100.0 * 100 + 2 * 9.8 * 1000)) / 9.8;
  EXPECT_NEAR(FallTime(kProblem), t, 1e-12);
  EXPECT_NEAR(ReleaseDistance(kProblem), 100 * std::sqrt(3.0) * t, 1e-9);
  EXPECT_NEAR(ReleaseDistance(kProblem), 1273.35, 0.005);
  EXPECT_EQ(AnswerDistance(), 1273);
  EXPECT_EQ(SheetReleaseDistance(), 1273);
}

TEST(Physics, EveryVariantFallsItsHeightInTheTimeOfFall) {
  const std::vector<Givens> variants = {
      kProblem,
      {500, 140, 800, 45, 9.81},
      {900, 250, 2000, 60, 9.8},
      {700, 200, 1000, 80, 9.8},  // steep: the root must not lose its digits
      {600, 170, 500, 10, 1.62},  // on the Moon
  };
  for (const Givens& g : variants) {
    const double alpha = g.AngleDegrees * std::numbers::pi / 180;
    const double t = FallTime(g);
    EXPECT_GT(t, 0) << g.AngleDegrees;
    EXPECT_NEAR(g.Gravity * t * t / 2 + g.Speed * t * std::sin(alpha), g.Height, 1e-9)
        << g.AngleDegrees;
    EXPECT_NEAR(ReleaseDistance(g), g.Speed * t * std::cos(alpha), 1e-9) << g.AngleDegrees;
  }
  // Level flight drops the bomb from rest downwards: t = sqrt(2H / g).
  const Givens level{700, 200, 1000, 0, 9.8};
  EXPECT_NEAR(FallTime(level), std::sqrt(2 * 1000 / 9.8), 1e-12);
  EXPECT_NEAR(ReleaseDistance(level), 200 * std::sqrt(2 * 1000 / 9.8), 1e-9);
  // Without gravity the bomb goes straight along the dive.
  const Givens weightless{700, 200, 1000, 30, 0};
  EXPECT_NEAR(FallTime(weightless), 1000 / (200 * 0.5), 1e-12);
}

TEST(Physics, LandingOffsetIsPositiveBeyondTheHouseAndNegativeShortOfIt) {
  const double exact = ReleaseDistance(kProblem);
  struct Case {
    double release, offset;
  };
  for (const Case& c : std::vector<Case>{{exact, 0},
                                         {1273, exact - 1273},  // released late: just beyond
                                         {1300, exact - 1300},  // released early: short
                                         {0, exact}}) {
    EXPECT_NEAR(LandingOffset(c.release), c.offset, 1e-9) << c.release;
  }
  EXPECT_GT(LandingOffset(1273), 0);
  EXPECT_LT(LandingOffset(1274), 0);
  const Givens faster{900, 250, 1000, 30, 9.8};
  EXPECT_GT(LandingOffset(exact, faster), 0);
}

TEST(Physics, TheFlightTakesPiOverSixAndTheSheetPiAsThreePointOneFour) {
  EXPECT_EQ(kDiveAngle, static_cast<float>(std::numbers::pi / 6));
  EXPECT_EQ(kSheetAngle, 3.14f / 6);
  EXPECT_LT(kSheetAngle, kDiveAngle);
  EXPECT_EQ(kSheetRootTerm, 2 * 9.8f * 1000 / 0.25f);
}

TEST(Physics, ReleasePointsOfTheRuns) {
  struct Case {
    float metres, releaseX;
  };
  for (const Case& c : std::vector<Case>{{0, 400}, {1273, 44.48f}, {1789, -99.6266f}}) {
    EXPECT_NEAR(ReleaseXForDistance(c.metres), c.releaseX, 1e-3) << c.metres;
  }
  // 1273 m is 355.5196 pixels; the demonstration takes them as 355.52.
  EXPECT_EQ(ReleaseXForDistance(1273), 400 - 1273 * 2792.77f / 10000);
  EXPECT_EQ(ReleaseXForRoundedDistance(1273), 400 - 355.52f);
  EXPECT_NE(ReleaseXForRoundedDistance(1273), ReleaseXForDistance(1273));
}

TEST(Physics, TheBombsPathInSinglePrecision) {
  struct Case {
    float t;
    double x, y;  // v t cos(alpha), v t sin(alpha) + g t^2 / 2 with alpha = 30°
  };
  for (const Case& c :
       std::vector<Case>{{0, 0, 0},
                         {1, 100 * std::sqrt(3.0), 104.9},
                         {10, 1000 * std::sqrt(3.0), 1490},
                         {32.3f, 3230 * std::sqrt(3.0), 3230 + 4.9 * 32.3 * 32.3}}) {
    const BombTravel travel = BombTravelAt(c.t);
    EXPECT_NEAR(travel.X, c.x, 1e-3) << c.t;
    EXPECT_NEAR(travel.Y, c.y, 1e-3) << c.t;
  }
  // The sheet's flatter angle carries the bomb a little further across and less far down.
  const BombTravel sheet = BombTravelAt(10, PathAngle::Sheet);
  EXPECT_GT(sheet.X, BombTravelAt(10).X);
  EXPECT_LT(sheet.Y, BombTravelAt(10).Y);

  const std::vector<BombTravel> samples = PathSamples(0.05f, PathAngle::Sheet);
  ASSERT_EQ(samples.size(), 647u);
  EXPECT_EQ(samples.front().X, 0);
  EXPECT_EQ(samples.front().Y, 0);
  // The last sample lies within a step before the fall's end.
  EXPECT_GT(samples.back().X, BombTravelAt(kFallEnd - 0.05f, PathAngle::Sheet).X);
  EXPECT_LE(samples.back().X, BombTravelAt(kFallEnd, PathAngle::Sheet).X);
}

TEST(Physics, TheFallsClockCountsTheFramesOfEveryFall) {
  // Each frame's time is the last one's plus the step, stored in single precision, so the
  // times drift from the step's multiples: 646 steps of 0.05 make 32.2998, not 32.3.
  struct Case {
    float dt;
    int frames;
    float lastT, endT;
  };
  for (const Case& c : std::vector<Case>{{0.07f, 462, 32.27f, 32.34f},         // the demonstration
                                         {0.09f, 359, 32.22f, 32.31f},         // practice and game
                                         {0.05f, 647, 32.2998f, 32.3498f}}) {  // the sketch
    FallClock clock(c.dt);
    int frames = 0;
    float last = -1;
    for (; clock.Running(); clock.Tick()) {
      EXPECT_EQ(clock.Time(), frames == 0 ? 0 : last + c.dt) << c.dt << " frame " << frames;
      last = clock.Time();
      ++frames;
    }
    EXPECT_EQ(frames, c.frames) << c.dt;
    EXPECT_NEAR(last, c.lastT, 1e-4) << c.dt;
    EXPECT_LE(last, kFallEnd) << c.dt;
    EXPECT_NEAR(clock.Time(), c.endT, 1e-4) << c.dt;
    EXPECT_GT(clock.Time(), kFallEnd) << c.dt;
    EXPECT_EQ(PathSamples(c.dt, PathAngle::Flight).size(), static_cast<std::size_t>(c.frames));
  }
}

TEST(Physics, TheFallsOfTheRunsEndWhereTheirPicturesDo) {
  struct Case {
    float releaseX, dt, endT;
    BombPixel landing;
  };
  for (const Case& c : std::vector<Case>{{400 - 355.52f, 0.07f, 32.34f, {402, 439}},
                                         {80, 0.09f, 32.31f, {437, 438}},
                                         {400, 0.09f, 32.31f, {757, 438}}}) {
    const FallEnd end = FallEndOf(c.releaseX, c.dt);
    EXPECT_NEAR(end.T, c.endT, 1e-4) << c.dt;
    EXPECT_EQ(end.Bomb.X, c.landing.X) << c.releaseX;
    EXPECT_EQ(end.Bomb.Y, c.landing.Y) << c.releaseX;
  }
  // The bomb starts at the release column on row 40, the plane above it.
  const FallFrame start = FallFrameAt(0, 44.48f);
  EXPECT_EQ(start.Bomb.X, 44);
  EXPECT_EQ(start.Bomb.Y, 40);
  EXPECT_EQ(start.PlaneX, 44.48f);
  // At t = 10 the bomb has gone 1732 m across and 1490 m down: 110.9 and 71.5 pixels.
  const FallFrame later = FallFrameAt(10, 44.48f);
  EXPECT_EQ(later.Bomb.X, std::floor(44.48 + 1000 * std::sqrt(3.0) * 0.064));
  EXPECT_EQ(later.Bomb.Y, std::floor(40 + 1490 * 0.048));
  EXPECT_EQ(later.Travel.X, BombTravelAt(10).X);
  // The plane flies on at 12.8 pixels a second.
  EXPECT_NEAR(PlaneXAt(32.34f, 44.48f), 12.8 * 32.34 + 44.48, 1e-3);
  EXPECT_EQ(later.PlaneX, PlaneXAt(10, 44.48f));
}

TEST(Physics, PixelsToMetresUndoesTheReleaseScale) {
  // 355.52 pixels are the answer's 1273 m; a release column is that far before the house.
  EXPECT_NEAR(PixelsToMetres(355.52f), 1273, 0.01);
  for (const float metres : {0.0f, 1.0f, 1229.0f, 1273.0f, 1789.0f}) {
    EXPECT_NEAR(PixelsToMetres(kHouseGroundX - ReleaseXForDistance(metres)), metres, 1e-3)
        << metres;
  }
  // A pixel is about 3.58 m on the ground.
  EXPECT_NEAR(PixelsToMetres(1), 10000 / 2792.77, 1e-6);
}

}  // namespace
}  // namespace ballistics
