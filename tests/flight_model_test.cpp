// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/flight_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "display/headless/headless_backend.h"
#include "display/testing/test_hooks.h"
#include "scene/scene.h"

namespace ballistics {
namespace {

// A graphics screen on a virtual clock with the bomb sprite made, and a key handling that
// counts the frames of a phase (it is called once per frame) and records the plane's place.
class FlightModel : public ::testing::Test {
 protected:
  void SetUp() override {
    display_.SetMode(GraphicsMode);
    sprite_ = MakeBombSprite(display_);
    display_.ClearScreen();
  }

  KeyHandler Counting(KeyOutcome outcome = KeyOutcome::Continue, int leaveAtFrame = -1) {
    return [this, outcome, leaveAtFrame](const Key& key, FlightState& state) {
      ++frames_;
      planeXs_.push_back(state.PlaneX);
      if (!key.Empty()) keysSeen_.push_back(key);
      if (key == KeyEsc) state.SkipFactor = 0;
      return frames_ == leaveAtFrame ? outcome : KeyOutcome::Continue;
    };
  }

  int Pixel(int x, int y) const {
    return display_.GetPixel(static_cast<float>(x), static_cast<float>(y));
  }

  HeadlessBackend backend_;
  Display display_{backend_};
  BlockBuffer sprite_{kBombSpriteElements};
  int frames_ = 0;
  std::vector<float> planeXs_;
  std::vector<Key> keysSeen_;
};

TEST(PauseCounts, CountsInStepsOfDelayStepUpToTheBase) {
  struct Case {
    float base, skip, step;
    int counts;
  };
  for (const Case& c : std::vector<Case>{{1000, 1, 1.5f, 667},
                                         {1000, 1, 4, 251},
                                         {900, 1, 1, 901},
                                         {850, 1, 0.5f, 1701},
                                         {1000, 0, 1.5f, 1},
                                         {850, 0, 0.2f, 1}}) {
    EXPECT_EQ(PauseCounts(c.base, c.skip, c.step), c.counts)
        << c.base << " " << c.skip << " " << c.step;
  }
}

TEST_F(FlightModel, FrameDelayPausesTheCountedNumberOfDelayCounts) {
  FlightState state;
  state.DelayStep = 1.5f;
  const double start = backend_.Now();
  FrameDelay(display_, state, 1000);
  EXPECT_NEAR(backend_.Now() - start, 667 * kDelayCountSeconds, 1e-9);
  state.SkipFactor = 0;
  const double skipped = backend_.Now();
  FrameDelay(display_, state, 1000);
  EXPECT_NEAR(backend_.Now() - skipped, kDelayCountSeconds, 1e-9);
}

TEST(SpeedKeys, MinusStopsAtPointTwoAndPlusAtTheGivenBound) {
  FlightState state;
  for (int i = 0; i < 6; ++i) ApplySpeedKey(Key::Character('-'), state);
  EXPECT_NEAR(state.DelayStep, 0.3f, 1e-6);
  ApplySpeedKey(Key::Character('-'), state);  // 0.0999999: below 0.1
  EXPECT_EQ(state.DelayStep, 0.2f);
  ApplySpeedKey(Key::Character('-'), state);
  EXPECT_EQ(state.DelayStep, 0.2f);

  FlightState game;
  for (int i = 0; i < 10; ++i) ApplySpeedKey(Key::Character('+'), game, 4);
  EXPECT_FLOAT_EQ(game.DelayStep, 3.5f);
  ApplySpeedKey(Key::Character('+'), game, 4);
  ApplySpeedKey(Key::Character('+'), game, 4);
  EXPECT_FLOAT_EQ(game.DelayStep, 3.9f);
  ApplySpeedKey(Key::Character('+'), game, 4);
  EXPECT_EQ(game.DelayStep, 4.0f);
  ApplySpeedKey(Key::Character('+'), game, 4);
  EXPECT_EQ(game.DelayStep, 4.0f);

  FlightState practice;  // no upper bound
  for (int i = 0; i < 20; ++i) ApplySpeedKey(Key::Character('+'), practice);
  EXPECT_FLOAT_EQ(practice.DelayStep, 5.5f);
  for (const Key& other : {Key::Character('s'), KeyEsc, KeyUp, Key{}})
    ApplySpeedKey(other, practice);
  EXPECT_FLOAT_EQ(practice.DelayStep, 5.5f);
}

TEST(ReleasePoint, DistanceInMetresBecomesTheReleaseColumn) {
  EXPECT_FLOAT_EQ(ReleaseXForDistance(0), 400);
  EXPECT_NEAR(ReleaseXForDistance(1273), 44.48f, 1e-3);
  EXPECT_NEAR(ReleaseXForDistance(1789), -99.6266f, 1e-3);  // d = 499.63
}

TEST_F(FlightModel, LevelFlightRunsOnePixelPerFrameUpToTheReleasePoint) {
  struct Case {
    float releaseX;
    int frames;
  };
  for (const Case& c : std::vector<Case>{{44.48f, 15}, {400, 371}, {30, 1}, {29.9f, 0}}) {
    frames_ = 0;
    planeXs_.clear();
    FlightState state;
    state.DiveCount = 5;
    state.ReleaseX = c.releaseX;
    EXPECT_EQ(LevelFlight(display_, state, Counting()), PhaseResult::Done);
    EXPECT_EQ(frames_, c.frames) << c.releaseX;
    EXPECT_EQ(state.DiveCount, 0);
    for (int i = 0; i < frames_; ++i) EXPECT_EQ(planeXs_[i], i - 10.0f);
  }
}

TEST_F(FlightModel, FirstLevelFrameOnCleanSkyIsFilledGrey) {
  FlightState state;
  state.ReleaseX = 100;
  display_.FillBox(0, 0, 639, 100, kSkyColour);
  EXPECT_EQ(LevelFlight(display_, state, Counting(KeyOutcome::Leave, 1)), PhaseResult::Left);
  EXPECT_EQ(frames_, 1);
  // Plane at (-10, 14): fuselage and fin off screen except x 0..20; the fill seed (-9, 15)
  // is off the surface, so nothing is filled and the body is an outline.
  EXPECT_EQ(Pixel(2, 19), kSkyColour);  // (x+12, y+5), inside the fuselage
  EXPECT_EQ(Pixel(5, 18), 7);           // the outline (x+15, y+4)
  // On clean sky with the seed on the screen the fill paints the fuselage grey.
  DrawLevelPlane(display_, 100, 200);
  EXPECT_EQ(Pixel(112, 205), 7);  // the fuselage above the wing
  EXPECT_EQ(Pixel(101, 201), 7);
  EXPECT_EQ(Pixel(120, 202), 0);  // the canopy stays open: the black background shows
}

TEST_F(FlightModel, DiveRowsFollowXInTheDemonstrationAndTheCounterElsewhere) {
  struct Case {
    DiveRules rules;
    float firstX, firstY, lastX, lastY;  // the diving plane's reference points
  };
  for (const Case& c : std::vector<Case>{
           {{44.48f, DiveRow::FromX}, 4.48f, 11.24f, 34.48f, 26.24f},
           {{100, DiveRow::FromCount}, 60, 4, 90, 19},
       }) {
    display_.ClearScreen();
    display_.FillBox(0, 0, 639, 439, kSkyColour);
    frames_ = 0;
    planeXs_.clear();
    FlightState state;
    std::vector<int> firstPixel;
    const KeyHandler keys = [&](const Key&, FlightState& flight) {
      ++frames_;
      planeXs_.push_back(flight.PlaneX);
      EXPECT_EQ(flight.DiveCount, frames_ - 1.0f);
      if (frames_ == 1)
        firstPixel.push_back(Pixel(static_cast<int>(c.firstX), RoundHalfEven(c.firstY)));
      return KeyOutcome::Continue;
    };
    EXPECT_EQ(Dive(display_, state, c.rules, keys), PhaseResult::Done);
    EXPECT_EQ(frames_, 31);
    EXPECT_FLOAT_EQ(planeXs_.front(), c.firstX);
    EXPECT_FLOAT_EQ(planeXs_.back(), c.lastX);
    EXPECT_EQ(firstPixel, std::vector<int>{7});  // the body starts at the reference point
    EXPECT_EQ(state.DiveCount, 31);
    EXPECT_EQ(LevelPlaneY(state), 29.5f);
    EXPECT_EQ(display_.TurnAngle() % 360, 330);
    // The wipe box of the last frame: (lastX - 10, lastY) .. (lastX + 40, lastY + 40).
    const int x0 = RoundHalfEven(c.lastX - 10), y0 = RoundHalfEven(c.lastY);
    const int x1 = RoundHalfEven(c.lastX + 40), y1 = RoundHalfEven(c.lastY + 40);
    int notSky = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) notSky += Pixel(x, y) != kSkyColour;
    EXPECT_EQ(notSky, 0);
  }
}

TEST_F(FlightModel, FallFrameCountsAndLastPositionDependOnTheTimeStep) {
  struct Case {
    float releaseX, dt;
    int frames;
    float lastT, endT, lastPx, lastPy;
  };
  for (const Case& c : std::vector<Case>{{44.48f, 0.07f, 462, 32.27f, 32.34f, 402, 439},
                                         {80, 0.09f, 359, 32.22f, 32.31f, 437, 438},
                                         {400, 0.09f, 359, 32.22f, 32.31f, 757, 438}}) {
    display_.ClearScreen();
    frames_ = 0;
    FlightState state;
    state.DiveCount = 31;
    state.ReleaseX = c.releaseX;
    state.SkipFactor = 0;
    std::vector<float> ts;
    const KeyHandler keys = [&](const Key&, FlightState& flight) {
      ++frames_;
      ts.push_back(flight.T);
      return KeyOutcome::Continue;
    };
    const FallRules rules{.TimeStep = c.dt, .HitProbes = 0};
    EXPECT_EQ(BombFall(display_, state, rules, keys, sprite_), PhaseResult::Done);
    EXPECT_EQ(frames_, c.frames) << c.dt;
    EXPECT_NEAR(ts.back(), c.lastT, 1e-4);
    EXPECT_NEAR(state.T, c.endT, 1e-4);
    EXPECT_GT(state.T, kFallEnd);
    EXPECT_EQ(state.BombPixelX, c.lastPx);
    EXPECT_EQ(state.BombPixelY, c.lastPy);
    // The physics gives the same end without drawing.
    const FallEnd end = FallEndOf(c.releaseX, c.dt);
    EXPECT_EQ(state.T, end.T);
    EXPECT_EQ(state.BombPixelX, end.Bomb.X);
    EXPECT_EQ(state.BombPixelY, end.Bomb.Y);
    EXPECT_FALSE(state.Hit);
    // The last dot stays; the bomb put around it was taken away again.
    if (c.lastPx < 640) {
      EXPECT_EQ(Pixel(static_cast<int>(c.lastPx), static_cast<int>(c.lastPy)), 4);
      EXPECT_EQ(Pixel(static_cast<int>(c.lastPx) + 1, static_cast<int>(c.lastPy) + 1), 0);
    }
  }
}

TEST_F(FlightModel, BombIsShownOnlyWithinItsBoundsAndTheDotsStay) {
  // Released at -99.6 (1789 m): the sprite may appear only from px = 2 on, else its block
  // would leave the screen and the display would refuse it.
  FlightState state;
  state.DiveCount = 31;
  state.ReleaseX = ReleaseXForDistance(1789);
  state.SkipFactor = 0;
  int dotsAtLeftEdge = 0;
  const KeyHandler keys = [&](const Key&, FlightState&) { return KeyOutcome::Continue; };
  EXPECT_NO_THROW(BombFall(
      display_, state, FallRules{.TimeStep = 0.09f, .HitProbes = 1, .BombMinX = 2}, keys, sprite_));
  for (int y = 0; y < 480; ++y) dotsAtLeftEdge += Pixel(0, y) == 4;
  EXPECT_GT(dotsAtLeftEdge, 0);  // dots at px = 0 and 1 are drawn, clipped to the screen
  // Without the lower bound the first put off the left edge is refused.
  FlightState unbounded = FlightState{};
  unbounded.DiveCount = 31;
  unbounded.ReleaseX = ReleaseXForDistance(1789);
  unbounded.SkipFactor = 0;
  EXPECT_THROW(
      BombFall(display_, unbounded, FallRules{.TimeStep = 0.09f, .HitProbes = 1}, keys, sprite_),
      DisplayError);
}

TEST(HitTest, ProbeOneRightAndTwoBelowSeesYellowOrBrown) {
  HeadlessBackend backend;
  Display display(backend);
  display.SetMode(GraphicsMode);
  struct Case {
    int colour;
    bool hit;
  };
  for (const Case& c :
       std::vector<Case>{{14, true}, {6, true}, {4, false}, {9, false}, {15, false}}) {
    display.SetPixel(101, 202, static_cast<float>(c.colour));
    EXPECT_EQ(HitTest(display, 100, 200), c.hit) << c.colour;
  }
  display.SetPixel(100, 200, 14);
  display.SetPixel(101, 202, 2);
  EXPECT_FALSE(HitTest(display, 100, 200));  // the bomb's own centre does not count
  EXPECT_FALSE(HitTest(display, 639, 300));  // probe off the screen: -1
}

// The game's hit band: a house at h = 450 is hit for dives begun at P = 49 .. 75 (release
// x P + 31); the seven earliest only through the second probe 8 pixels right of the bomb.
TEST_F(FlightModel, HitBandOfTheGameWithOneAndTwoProbes) {
  struct Case {
    float p;
    bool hitOneProbe, hitTwoProbes;
  };
  for (const Case& c : std::vector<Case>{{48, false, false},
                                         {49, false, true},
                                         {55, false, true},
                                         {56, true, true},
                                         {75, true, true},
                                         {76, false, false}}) {
    for (int probes : {1, 2}) {
      display_.ClearScreen();
      display_.FillBox(0, 0, 639, 439, kSkyColour);
      display_.FillBox(0, 441, 639, 479, 2);
      DrawHouse(display_, 450);
      FlightState state;
      state.DiveCount = 31;
      state.ReleaseX = c.p + 31;
      state.SkipFactor = 0;
      BombFall(display_, state, FallRules{.TimeStep = 0.09f, .HitProbes = probes}, Counting(),
               sprite_);
      EXPECT_EQ(state.BombPixelX, c.p + 388);
      EXPECT_EQ(state.Hit, probes == 1 ? c.hitOneProbe : c.hitTwoProbes)
          << "P " << c.p << " probes " << probes;
    }
  }
}

TEST_F(FlightModel, HitFlagStaysSetOnceAProbeSawTheHouse) {
  FlightState state;
  state.DiveCount = 31;
  state.ReleaseX = 44.48f;
  state.SkipFactor = 0;
  display_.SetPixel(45, 42, 14);  // under the probe of the very first frame only
  BombFall(display_, state, FallRules{.TimeStep = 0.09f, .HitProbes = 1}, Counting(), sprite_);
  EXPECT_TRUE(state.Hit);
}

TEST_F(FlightModel, FlyOutLengthAndRings) {
  struct Case {
    float releaseX, t, extra, ringLimit;
    int frames, rings;
  };
  for (const Case& c : std::vector<Case>{
           {44.48f, 32.34f, 0, 8, 182, 9},       // the demonstration: xe = 458.4
           {44.48f, 32.31f, 100, 6.5f, 282, 7},  // the practice run at 1273 m
           {400, 32.31f, 100, 20, 0, 0},         // 0 m: xe = 813.6, no frame and no ring
           {266, 32.31f, 40, 8, 1, 1},           // the game at P = 235: one frame
           {267, 32.31f, 40, 8, 0, 0},           // P = 236: none
       }) {
    display_.ClearScreen();
    frames_ = 0;
    planeXs_.clear();
    FlightState state;
    state.DiveCount = 31;
    state.ReleaseX = c.releaseX;
    state.T = c.t;
    state.SkipFactor = 0;
    state.BombPixelX = 300;
    state.BombPixelY = 400;
    const FlyOutRules rules{.ExtraLength = c.extra,
                            .RingLimit = c.ringLimit,
                            .RingColour = [](Display&) { return 12; }};
    EXPECT_EQ(FlyOut(display_, state, rules, Counting()), PhaseResult::Done);
    EXPECT_EQ(frames_, c.frames) << c.releaseX;
    int rings = 0;
    for (int m = 0; m <= 20; ++m) rings += Pixel(300 + m, 400) == 12;
    EXPECT_EQ(rings, c.rings) << c.releaseX;
    if (frames_ > 0) {
      EXPECT_FLOAT_EQ(planeXs_.front(), 12.8f * c.t + c.releaseX - 10);
      EXPECT_FLOAT_EQ(planeXs_.back(), planeXs_.front() + (frames_ - 1));
    }
  }
}

TEST_F(FlightModel, FlyOutPollsBeforeTheRingTooWhenTheRunAsks) {
  FlightState state;
  state.DiveCount = 31;
  state.ReleaseX = 44.48f;
  state.T = 32.31f;
  state.BombPixelX = 300;
  state.BombPixelY = 400;
  // Frame 1: the poll before the ring takes "x", the one after it "+"; frame 2: "-" then Esc.
  for (const Key& key : {Key::Character('x'), Key::Character('+'), Key::Character('-'), KeyEsc})
    backend_.Press(key);
  std::vector<Key> before;
  std::vector<Key> after;
  const KeyHandler keysBefore = [&](const Key& key, FlightState& flight) {
    ApplySpeedKey(key, flight, 4);
    if (!key.Empty()) before.push_back(key);
    return KeyOutcome::Continue;
  };
  const KeyHandler keysAfter = [&](const Key& key, FlightState& flight) {
    if (key == KeyEsc) flight.SkipFactor = 0;
    if (!key.Empty()) after.push_back(key);
    return KeyOutcome::Continue;
  };
  const FlyOutRules rules{.ExtraLength = 40, .RingLimit = 8, .RingColour = YellowOrRedRingColour};
  FlyOut(display_, state, rules, keysAfter, keysBefore);
  EXPECT_EQ(before, (std::vector<Key>{Key::Character('x'), Key::Character('-')}));
  EXPECT_EQ(after, (std::vector<Key>{Key::Character('+'), KeyEsc}));
  EXPECT_FLOAT_EQ(state.DelayStep, 1.3f);  // "+" went to the handler that ignores it
  EXPECT_EQ(state.SkipFactor, 0);
  // The rings are yellow or red only.
  for (int m = 0; m <= 8; ++m) {
    const int colour = Pixel(300 + m, 400);
    EXPECT_TRUE(colour == 14 || colour == 4) << m;
  }
}

TEST_F(FlightModel, RingColoursFollowTheGenerator) {
  PinRandomState(display_, 4242);
  std::vector<int> any, yellowOrRed;
  for (int i = 0; i < 2000; ++i) any.push_back(AnyRingColour(display_));
  for (int i = 0; i < 2000; ++i) yellowOrRed.push_back(YellowOrRedRingColour(display_));
  std::vector<int> seenAny(16), seenYr(16);
  for (int c : any) ++seenAny[c];
  for (int c : yellowOrRed) ++seenYr[c];
  for (int c = 0; c <= 14; ++c) EXPECT_GT(seenAny[c], 0) << c;  // black included
  EXPECT_EQ(seenAny[15], 0);
  EXPECT_EQ(seenYr[14] + seenYr[4], 2000);
  EXPECT_GT(seenYr[14], 800);
  EXPECT_GT(seenYr[4], 800);
}

TEST_F(FlightModel, LeavingStopsEachPhaseAtOnce) {
  FlightState state;
  state.ReleaseX = 200;
  EXPECT_EQ(LevelFlight(display_, state, Counting(KeyOutcome::Leave, 3)), PhaseResult::Left);
  EXPECT_EQ(frames_, 3);
  frames_ = 0;
  EXPECT_EQ(Dive(display_, state, {200, DiveRow::FromCount}, Counting(KeyOutcome::Leave, 2)),
            PhaseResult::Left);
  EXPECT_EQ(frames_, 2);
  frames_ = 0;
  state.DiveCount = 31;
  EXPECT_EQ(BombFall(display_, state, FallRules{.TimeStep = 0.09f, .HitProbes = 2},
                     Counting(KeyOutcome::Leave, 5), sprite_),
            PhaseResult::Left);
  EXPECT_EQ(frames_, 5);
  frames_ = 0;
  state.T = 32.31f;
  EXPECT_EQ(
      FlyOut(display_, state, {.ExtraLength = 40, .RingLimit = 8, .RingColour = AnyRingColour},
             Counting(KeyOutcome::Leave, 4)),
      PhaseResult::Left);
  EXPECT_EQ(frames_, 4);
}

TEST_F(FlightModel, EscSkipsEveryLaterPauseButEveryFrameIsDrawn) {
  auto pass = [&](bool escape) {
    HeadlessBackend backend;
    Display display(backend);
    display.SetMode(GraphicsMode);
    const BlockBuffer sprite = MakeBombSprite(display);
    display.ClearScreen();
    PinRandomState(display, 77);
    DrawScene(display, 400, 80);
    FlightState state;
    state.DelayStep = 1.9f;
    state.ReleaseX = 44.48f;
    int frame = 0;
    const KeyHandler keys = [&](const Key& key, FlightState& flight) {
      if (++frame == 10 && escape) backend.Press(KeyEsc);  // arrives at the next wait
      if (key == KeyEsc) flight.SkipFactor = 0;
      return KeyOutcome::Continue;
    };
    LevelFlight(display, state, keys);
    EraseLevelPlane(display, 0, 14);
    Dive(display, state, {state.ReleaseX, DiveRow::FromX}, keys);
    const double beforeFall = backend.Now();
    BombFall(display, state, FallRules{.TimeStep = 0.07f, .HitProbes = 0}, keys, sprite);
    FlyOut(display, state, {.ExtraLength = 0, .RingLimit = 8, .RingColour = AnyRingColour}, keys);
    return std::tuple{display.CurrentPicture().Pixels, frame, backend.Now() - beforeFall};
  };
  const auto [slowPixels, slowFrames, slowSeconds] = pass(false);
  const auto [fastPixels, fastFrames, fastSeconds] = pass(true);
  EXPECT_EQ(slowFrames, 15 + 31 + 462 + 182);
  EXPECT_EQ(fastFrames, slowFrames);
  EXPECT_EQ(fastPixels, slowPixels);
  // After Esc: one count per pause (the fall and the fly-out have one pause per frame).
  EXPECT_NEAR(fastSeconds, (462 + 182) * kDelayCountSeconds, 1e-6);
  EXPECT_GT(slowSeconds, 100 * fastSeconds);
}

}  // namespace
}  // namespace ballistics
