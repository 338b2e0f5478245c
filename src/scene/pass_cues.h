// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sound cues of a bombing pass (Display::Cue), placed from the pixels the pass draws and
// the house it is flown against, and the bomb's landing against the drawn house, from which
// both the impact's cue and the spoken verdict are made. A listener hears the plane come
// closer a hundred metres at a time, the release, the fall and where the bomb came down,
// in the same metres as the house's place is said in.
#pragma once

#include "display/display.h"
#include "scene/flight_model.h"

namespace ballistics {

// The drawn house's walls stand this many pixels left and right of its apex column.
inline constexpr float kHouseWallOffset = 5;

// Where a pixel lies for a cue: its pan across the picture and its height above the ground.
float CuePan(float x);
float CueHeight(float y);

// The house drawn with its apex at houseX (DrawScene gives it).
void CueHouse(Display& display, float houseX);
// The plane drawn at reference point (x, y) in a frame of the pass; a Closing tick before it
// when the plane has just come within another whole hundred metres of state.HouseX.
void CuePlane(Display& display, FlightState& state, float x, float y);
// The bomb drawn at (px, py) in a frame of its fall, t = 0 being its release.
void CueBomb(Display& display, const FlightState& state, float px, float py);
// The plane and the bomb fall silent.
void CueQuiet(Display& display);

// Where the bomb of a finished fall came down against the drawn house at state.HouseX.
struct Landing {
  float Column = 0;  // the first probe's column in the fall's last frame: px + 1
  float Row = 0;     // its row: py + 2
  // To the house's nearer wall, in metres: positive short of the house, negative beyond it,
  // 0 when the bomb is in the house.
  float WallMetres = 0;
  // The bomb is in the house: a probe found the house's own pixels (or, in a fall that is not
  // judged, the bomb came down between its walls).
  bool InHouse = false;
  bool Hit = false;  // the verdict: in the house, or a flower's yellow centre under a probe
};
// `judged`: the fall made the hit test (its Hit and HitHouse tell the verdict).
Landing LandingOf(const FlightState& state, bool judged);
// The cue of that landing.
void CueImpact(Display& display, const Landing& landing);

}  // namespace ballistics
