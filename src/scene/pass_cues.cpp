// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/pass_cues.h"

#include <algorithm>
#include <cmath>

namespace ballistics {

namespace {

// Turns the pixels of a bombing pass into sound cues with a pan, a height and a distance in
// metres, and works out where the bomb landed. CuePlane is called as the plane's frames are drawn
// and is the one function here that changes CueMarks, so its calls must follow the order of the
// frames. LandingAt builds the Landing that CueImpact then sounds. Heights are measured upwards
// from the row below.
constexpr float kGroundRow = 440;

float MetresBefore(float houseX, float x) { return static_cast<float>(PixelsToMetres(houseX - x)); }

}  // namespace

// Column 320 is the centre, 0 gives -1 and 640 gives 1. The clamp keeps a plane that starts left
// of the picture, at x = -10, at -1.
float CuePan(float x) { return std::clamp((x - 320) / 320, -1.0f, 1.0f); }

// The clamp matters at the landing, whose probed row can lie below the ground row: 441 gives 0,
// not a negative height.
float CueHeight(float y) { return std::clamp((kGroundRow - y) / kGroundRow, 0.0f, 1.0f); }

void CueHouse(Display& display, float houseX) {
  display.Cue(SoundCue{.Kind = CueKind::House,
                       .Pan = CuePan(houseX),
                       .Height = 0,
                       .Metres = static_cast<float>(PixelsToMetres(houseX))});
}

void CuePlane(Display& display, CueMarks& marks, float x, float y) {
  const float metres = MetresBefore(marks.HouseX, x);
  // The hundreds are counted from the plane's first frame on; a plane that starts again at
  // the left is further away and is ticked again as it comes closer.
  const long hundreds = std::lround(std::floor(metres / 100));
  // With the house at 400, the step from x = 9 to 10 goes from 1400.04 m to 1396.46 m, so the
  // hundreds drop from 14 to 13 and the tick says 1400. Letting -1 through gives one last tick of
  // 0 metres as the plane passes the house.
  if (marks.CuedHundreds && hundreds < *marks.CuedHundreds && hundreds >= -1) {
    display.Cue(SoundCue{.Kind = CueKind::Closing,
                         .Pan = CuePan(x),
                         .Height = CueHeight(y),
                         .Metres = static_cast<float>((hundreds + 1) * 100)});
  }
  marks.CuedHundreds = hundreds;
  display.Cue(
      SoundCue{.Kind = CueKind::Plane, .Pan = CuePan(x), .Height = CueHeight(y), .Metres = metres});
}

void CueRelease(Display& display, const CueMarks& marks, float releaseX, float py) {
  // Placed where the release is said to be, not at the bomb's whole pixel.
  display.Cue(SoundCue{.Kind = CueKind::Release,
                       .Pan = CuePan(releaseX),
                       .Height = CueHeight(py),
                       .Metres = MetresBefore(marks.HouseX, releaseX)});
}

void CueBomb(Display& display, const CueMarks& marks, float px, float py) {
  display.Cue(SoundCue{.Kind = CueKind::Fall,
                       .Pan = CuePan(px),
                       .Height = CueHeight(py),
                       .Metres = MetresBefore(marks.HouseX, px)});
}

void CueQuiet(Display& display) { display.Cue(SoundCue{.Kind = CueKind::Quiet}); }

Landing LandingAt(const CueMarks& marks, float px, float py, std::optional<HitFound> found) {
  Landing landing;
  landing.Column = px + 1;
  landing.Row = py + 2;
  const float leftWall = marks.HouseX - kHouseWallOffset;
  const float rightWall = marks.HouseX + kHouseWallOffset;
  const bool betweenWalls = landing.Column >= leftWall && landing.Column <= rightWall;
  // A judged fall goes by its pixel probes, so Hit can be true while InHouse is false; an unjudged
  // fall has only the walls to go by.
  landing.InHouse = found ? found->HitHouse : betweenWalls;
  landing.Hit = found ? found->Hit : betweenWalls;
  if (!landing.InHouse) {
    if (landing.Column < leftWall) {
      // For a house at 400 the walls are at 395 and 405: column 394 gives about 3.6 m, column 406
      // about -3.6 m.
      landing.WallMetres = MetresBefore(leftWall, landing.Column);
    } else if (landing.Column > rightWall) {
      landing.WallMetres = MetresBefore(rightWall, landing.Column);
    }
  }
  return landing;
}

void CueImpact(Display& display, const Landing& landing) {
  display.Cue(SoundCue{.Kind = CueKind::Impact,
                       .Pan = CuePan(landing.Column),
                       .Height = CueHeight(landing.Row),
                       .Metres = landing.WallMetres,
                       .Hit = landing.Hit});
}

}  // namespace ballistics
