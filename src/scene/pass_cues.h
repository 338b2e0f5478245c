// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sound cues of a bombing pass (Display::Cue), placed from the pixels the pass draws and
// the house it is flown against, and the bomb's landing against the drawn house, from which
// both the impact's cue and the spoken verdict are made. A listener hears the plane come
// closer a hundred metres at a time, the release, the fall and where the bomb came down,
// in the same metres as the house's place is said in.
#pragma once

#include <optional>

#include "display/display.h"
#include "scene/physics/fall.h"

namespace ballistics {

// The drawn house's walls stand this many pixels left and right of its apex column.
inline constexpr float kHouseWallOffset = 5;

// Where a pixel lies for a cue: its pan across the picture and its height above the ground.
float CuePan(float x);
float CueHeight(float y);

// What a pass's cues are placed against: the drawn house's apex column, and the whole hundreds
// of metres before it that the plane was last heard at (none before the plane's first frame).
struct CueMarks {
  float HouseX = kHouseGroundX;
  std::optional<long> CuedHundreds;
};

// The house drawn with its apex at houseX (DrawScene gives it).
void CueHouse(Display& display, float houseX);
// The plane drawn at reference point (x, y) in a frame of the pass; a Closing tick before it
// when the plane has just come within another whole hundred metres of marks.HouseX.
void CuePlane(Display& display, CueMarks& marks, float x, float y);
// The release at column releaseX, heard at the height of the bomb's first frame at row py.
void CueRelease(Display& display, const CueMarks& marks, float releaseX, float py);
// The bomb drawn at (px, py) in a frame of its fall.
void CueBomb(Display& display, const CueMarks& marks, float px, float py);
// The plane and the bomb fall silent.
void CueQuiet(Display& display);

// What the hit test of a judged fall found: a probe on the house's colours, and one of them
// on the drawn house itself rather than on a flower's yellow centre.
struct HitFound {
  bool Hit = false;
  bool HitHouse = false;
};

// Where the bomb of a finished fall came down against the drawn house.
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
// The bomb drew its last frame at (px, py) against the house at marks.HouseX; `found` is what
// the fall's hit test found, none when the fall was not judged.
Landing LandingAt(const CueMarks& marks, float px, float py, std::optional<HitFound> found);
// The cue of that landing.
void CueImpact(Display& display, const Landing& landing);

}  // namespace ballistics
