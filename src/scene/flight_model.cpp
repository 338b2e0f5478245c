// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The four phases of a bombing pass. Every frame draws, polls the keyboard once through the
// run's key handling and pauses; nothing is allocated per frame.
#include "scene/flight_model.h"

#include <cmath>
#include <optional>

namespace ballistics {

namespace {

// A phase left at the key handling's request: the flight falls silent.
PhaseResult Left(Display& display) {
  CueQuiet(display);
  return PhaseResult::Left;
}

}  // namespace

float LevelPlaneY(const FlightState& state) { return state.DiveCount * 0.5f - 10 + 24; }

int PauseCounts(float base, float skipFactor, float delayStep) {
  // The count runs in single precision, as the pause has always been measured; a pause
  // therefore lasts about base / delayStep counts, and one count when skipped.
  const float limit = base * skipFactor;
  int counts = 0;
  for (float counter = 0; counter <= limit; counter += delayStep) ++counts;
  return counts;
}

void FrameDelay(Display& display, const FlightState& state, float base) {
  display.Delay(PauseCounts(base, state.SkipFactor, state.DelayStep) - 1);
}

KeyOutcome SkipKey(const Key& key, FlightState& state) {
  if (key == KeyEsc) state.SkipFactor = 0;
  return KeyOutcome::Continue;
}

void ApplySpeedKey(const Key& key, FlightState& state, float maxStep) {
  if (key == '+') {
    state.DelayStep += 0.2f;
    if (state.DelayStep > maxStep) state.DelayStep = maxStep;
  } else if (key == '-') {
    state.DelayStep -= 0.2f;
  }
  // Seven steps down from 1.5 land just below 0.1; the pause must stay finite.
  if (state.DelayStep < 0.1f) state.DelayStep = 0.2f;
}

PhaseResult LevelFlight(Display& display, FlightState& state, const KeyHandler& keys) {
  state.DiveCount = 0;
  for (float i = 0; i <= state.ReleaseX - 30; ++i) {
    state.PlaneX = i - 10;
    DrawLevelPlane(display, state.PlaneX, LevelPlaneY(state));
    CuePlane(display, state.Cues, state.PlaneX, LevelPlaneY(state));
    if (keys(display.PollKey(), state) == KeyOutcome::Leave) return Left(display);
    FrameDelay(display, state, kLevelPause);
  }
  return PhaseResult::Done;
}

PhaseResult Dive(Display& display, FlightState& state, const DiveRules& rules,
                 const KeyHandler& keys) {
  float x = 0;
  float y = 0;
  for (float e = 0; e <= 30; ++e) {
    state.DiveCount = e;
    // One pixel right per frame and half a pixel down, the picture turned by 30 degrees.
    const float w = rules.EndX - 30 + e;
    const float row = rules.Row == DiveRow::FromX ? w * 0.5f + 24 : e * 0.5f + 24;
    x = w - 10;
    y = row - 20;
    state.PlaneX = x;
    DrawDivingPlane(display, x, y);
    CuePlane(display, state.Cues, x, y);
    if (keys(display.PollKey(), state) == KeyOutcome::Leave) return Left(display);
    FrameDelay(display, state, kDivePause);
    FrameDelay(display, state, kDivePause);
  }
  EraseDivingPlane(display, x, y);
  state.DiveCount = 31;
  return PhaseResult::Done;
}

namespace {

// The house's outline and roof are yellow, its walls brown.
bool IsHouseColour(int colour) { return colour == Colour::Yellow || colour == Colour::Brown; }

// A probe at (x, y) found the house's colours: a hit, on the house itself when (x, y) lies in
// the drawn house rather than on a flower's centre beside it. The roof runs from the apex at
// row 420 down to the eaves at 427, two pixels wider than the walls below it.
void Struck(FlightState& state, float x, float y) {
  state.Hit = true;
  const float across = std::abs(x - state.Cues.HouseX);
  const bool roof = y >= 420 && y <= 427 && across <= kHouseWallOffset + 2;
  const bool walls = y > 427 && y <= 440 && across <= kHouseWallOffset;
  if (roof || walls) state.HitHouse = true;
}

}  // namespace

Landing LandingOf(const FlightState& state, bool judged) {
  return LandingAt(state.Cues, state.BombPixelX, state.BombPixelY,
                   judged ? std::optional(HitFound{.Hit = state.Hit, .HitHouse = state.HitHouse})
                          : std::nullopt);
}

bool HitTest(const Display& display, float px, float py) {
  return IsHouseColour(display.GetPixel(px + 1, py + 2));
}

PhaseResult BombFall(Display& display, FlightState& state, const FallRules& rules,
                     const KeyHandler& keys, const BlockBuffer& bombSprite) {
  FallClock clock(rules.TimeStep);
  for (; clock.Running(); clock.Tick()) {
    state.T = clock.Time();
    const FallFrame frame = FallFrameAt(state.T, state.ReleaseX);
    state.PlaneX = std::floor(frame.PlaneX) - 10;
    DrawLevelPlane(display, state.PlaneX, LevelPlaneY(state), 2);
    CuePlane(display, state.Cues, state.PlaneX, LevelPlaneY(state));
    if (keys(display.PollKey(), state) == KeyOutcome::Leave) return Left(display);

    state.Bx = frame.Travel.X;
    state.By = frame.Travel.Y;
    const float px = frame.Bomb.X;
    const float py = frame.Bomb.Y;
    state.BombPixelX = px;
    state.BombPixelY = py;

    // The probes read the picture before this frame's dot and bomb are drawn.
    if (rules.HitProbes >= 1 && HitTest(display, px, py)) Struck(state, px + 1, py + 2);
    if (rules.HitProbes >= 2 && IsHouseColour(display.GetPixel(px + 8, py))) {
      Struck(state, px + 8, py);
    }

    display.SetPixel(px, py, Colour::Red);
    const bool shown = px >= rules.BombMinX && px <= rules.BombMaxX;
    if (shown) PutBomb(display, bombSprite, px, py);
    if (state.T == 0) CueRelease(display, state.Cues, state.ReleaseX, py);
    CueBomb(display, state.Cues, px, py);
    FrameDelay(display, state, kFallPause);
    if (shown) PutBomb(display, bombSprite, px, py);
  }
  state.T = clock.Time();
  CueImpact(display, LandingOf(state, rules.HitProbes > 0));
  return PhaseResult::Done;
}

int AnyRingColour(Display& display) { return static_cast<int>(std::floor(15 * display.Random())); }

int YellowOrRedRingColour(Display& display) {
  return display.Random() + 1 >= 1.5f ? Colour::Yellow : Colour::Red;
}

PhaseResult FlyOut(Display& display, FlightState& state, const FlyOutRules& rules,
                   const KeyHandler& keys, const KeyHandler& keysBeforeRing) {
  const float xe = PlaneXAt(state.T, state.ReleaseX);
  const float length = 640 - xe + rules.ExtraLength;
  for (float m = 0; m <= length; ++m) {
    state.PlaneX = xe - 10 + m;
    DrawLevelPlane(display, state.PlaneX, LevelPlaneY(state));
    CuePlane(display, state.Cues, state.PlaneX, LevelPlaneY(state));
    if (keysBeforeRing && keysBeforeRing(display.PollKey(), state) == KeyOutcome::Leave) {
      return Left(display);
    }
    if (m <= rules.RingLimit) {
      const int colour = rules.RingColour(display);
      display.DrawCircle(state.BombPixelX, state.BombPixelY, m, colour);
    }
    if (keys(display.PollKey(), state) == KeyOutcome::Leave) return Left(display);
    FrameDelay(display, state, kFlyOutPause);
  }
  CueQuiet(display);
  return PhaseResult::Done;
}

}  // namespace ballistics
