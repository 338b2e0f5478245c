// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The dive-bombing model: one bombing pass in four phases (level flight, the 30-degree dive,
// the bomb's fall with the plane flying on, the fly-out with explosion rings), the frame
// pauses and the hit test by pixel colour; the fall and its positions are the physics'
// (scene/physics/fall.h). Every run plays the same phases and passes in
// what differs: the release point, the dive's row rule, the time step, the bomb's bounds,
// the ring rules and its own key handling.
#pragma once

#include <functional>
#include <limits>

#include "display/display.h"
#include "scene/pass_cues.h"
#include "scene/physics/fall.h"
#include "scene/scene.h"

namespace ballistics {

// Pause bases of the frames.
inline constexpr float kLevelPause = 1000;
inline constexpr float kDivePause = 1000;  // twice per dive frame
inline constexpr float kFallPause = 900;
inline constexpr float kFlyOutPause = 850;

// The variables of one bombing pass.
struct FlightState {
  // Scales every pause: 1 plays them in full, 0 (set by Esc) leaves one count per pause.
  float SkipFactor = 1;
  // The step of the pause count: a pause lasts base / DelayStep counts, so larger is faster.
  float DelayStep = 1.5f;
  int SkyColour = kSkyColour;
  float ReleaseX = 0;  // the bomb's column at t = 0
  // The dive's frame: 0 before the dive, 0..30 during it, 31 after (the level plane lower).
  float DiveCount = 0;
  float PlaneX = 0;  // reference x of the plane in the current frame
  float T = 0;       // model time of the fall, s; after the fall the value that ended it
  float Bx = 0;      // the bomb's horizontal travel since release, m
  float By = 0;      // the bomb's drop since release, m
  float BombPixelX = 0;
  float BombPixelY = 0;
  bool Hit = false;  // set by the hit test during the fall, never cleared in a pass
  // A probe that set Hit lay on the drawn house itself, not on a flower's yellow centre.
  bool HitHouse = false;
  // The house the pass is flown against, and the hundreds its sound cues have counted.
  CueMarks Cues;
};

// What a run's key handling asks of the phase after a poll.
enum class KeyOutcome { Continue, Leave };
// The run's handling of the key polled in a frame ("" when none). It may change the state
// (SkipFactor, DelayStep) and may ask to leave the pass at once.
using KeyHandler = std::function<KeyOutcome(const Key& key, FlightState& state)>;

// How a phase ended: played to its end, or left because the key handling asked for it.
enum class PhaseResult { Done, Left };

// The reference y of the level plane: 14 before the dive, 29.5 after it.
float LevelPlaneY(const FlightState& state);

// The number of Delay counts of a frame pause: a count from 0 in steps of delayStep while it
// is not above base * skipFactor (so a skipFactor of 0 leaves one count).
int PauseCounts(float base, float skipFactor, float delayStep);
// Pauses a frame for PauseCounts(base, state.SkipFactor, state.DelayStep) counts.
void FrameDelay(Display& display, const FlightState& state, float base);

// Esc takes the pauses away for the rest of the pass (SkipFactor 0), in every run and phase;
// the pass goes on. A run's key handling that does more calls it for its Esc.
KeyOutcome SkipKey(const Key& key, FlightState& state);

// The speed keys: "+" adds 0.2 to DelayStep (capped at maxStep), "-" subtracts 0.2; a
// DelayStep below 0.1 then becomes 0.2.
void ApplySpeedKey(const Key& key, FlightState& state,
                   float maxStep = std::numeric_limits<float>::infinity());

// Level flight from plane x = -10 to the release point minus 40, one pixel per frame, at
// y = 14; sets DiveCount to 0. No frame when ReleaseX - 30 < 0.
PhaseResult LevelFlight(Display& display, FlightState& state, const KeyHandler& keys);

// The row of the diving plane in a dive frame: from the dive's x (the demonstration) or from
// the frame counter (the practice run and the game).
enum class DiveRow { FromX, FromCount };
struct DiveRules {
  float EndX;  // w of the last dive frame; the dive's frames run w = EndX - 30 .. EndX
  DiveRow Row;
};
// 31 frames of the diving plane ending at rules.EndX, then the wipe box; DiveCount is 31
// afterwards, so the level plane is drawn lower from then on.
PhaseResult Dive(Display& display, FlightState& state, const DiveRules& rules,
                 const KeyHandler& keys);

struct FallRules {
  float TimeStep;  // dt: 0.07 in the demonstration, 0.09 in the practice run and the game
  int HitProbes;   // 0: no test; 1: (px + 1, py + 2); 2: also (px + 8, py)
  float BombMinX = -std::numeric_limits<float>::infinity();  // sprite shown while
  float BombMaxX = 636;                                      // BombMinX <= px <= BombMaxX
};
// The bomb's fall from (ReleaseX, 40), the plane flying on level at 29.5: a frame at each time
// of FallClock(rules.TimeStep), drawn from FallFrameAt, while t <= 32.3. Leaves T (the first
// value above 32.3), BombPixelX/Y of the last frame and Hit in the state.
PhaseResult BombFall(Display& display, FlightState& state, const FallRules& rules,
                     const KeyHandler& keys, const BlockBuffer& bombSprite);

// Ring colours of the explosion.
int AnyRingColour(Display& display);          // floor(15 * Random()): 0..14
int YellowOrRedRingColour(Display& display);  // 14 if Random() + 1 >= 1.5, else 4

struct FlyOutRules {
  float ExtraLength;  // frames M = 0 .. 640 - xe + ExtraLength
  float RingLimit;    // a ring of radius M while M <= RingLimit
  int (*RingColour)(Display&);
};
// The plane leaves to the right from xe = 12.8 * T + ReleaseX, rings growing around the bomb's
// last position. Each frame polls after the ring for `keys`; a run that also polls before
// the ring (the game) passes `keysBeforeRing`.
PhaseResult FlyOut(Display& display, FlightState& state, const FlyOutRules& rules,
                   const KeyHandler& keys, const KeyHandler& keysBeforeRing = {});

// Where the bomb of the pass's finished fall came down; `judged`: the fall made the hit test
// (its Hit and HitHouse tell the verdict).
Landing LandingOf(const FlightState& state, bool judged);

// Yes if GetPixel(px + 1, py + 2) is yellow (14) or brown (6).
bool HitTest(const Display& display, float px, float py);

}  // namespace ballistics
