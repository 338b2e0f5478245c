// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The bomb's fall as the pictures take it, without a display: the clock that steps every fall
// (the flight's and the solution sheet's sketch), the bomb's path, and the flight picture's
// scales with their inverse, from metres to pixels and back. The flight draws what these
// give frame by frame; what is worked out without drawing steps the same clock.
#pragma once

#include <vector>

#include "scene/physics/problem.h"

namespace ballistics {

// A fall goes on while t <= kFallEnd, in seconds: the bomb then lies on the ground of the
// flight and at the house of the sheet's sketch.
inline constexpr float kFallEnd = 32.3f;

// The frames of a fall: the first at t = 0, each next at the last one's t plus the time step,
// stored in single precision, while t is not above kFallEnd. The last frame's t may so lie a
// step's rounding short of the end, and the time that ends the fall a little above it.
class FallClock {
 public:
  explicit FallClock(float timeStep) : timeStep_(timeStep) {}
  // Whether there is a frame at Time().
  bool Running() const { return time_ <= kFallEnd; }
  // The model time of the current frame, s; once the fall is over, the time that ended it
  // (the first above kFallEnd).
  float Time() const { return time_; }
  void Tick() { time_ += timeStep_; }

 private:
  float timeStep_;
  float time_ = 0;
};

// The angle a path is computed with.
enum class PathAngle { Flight, Sheet };

// The bomb's horizontal travel and drop since its release, metres.
struct BombTravel {
  float X;
  float Y;
};
// The bomb leaves along the dive at the plane's speed and then falls freely:
// x = v t cos(alpha), y = v t sin(alpha) + g t^2 / 2.
BombTravel BombTravelAt(float t, PathAngle angle = PathAngle::Flight);

// The path at every frame of a fall in steps of timeStep.
std::vector<BombTravel> PathSamples(float timeStep, PathAngle angle);

// The flight's picture is not drawn to one scale. The bomb travels 640 pixels across and
// 480 down per 10 km; a release distance is measured with a scale of its own,
// 2792.77 pixels per 10 km, with which a release at the answer brings the bomb down on
// the house. The plane moves kPlaneSpeedFactor pixels per metre of its travel.
inline constexpr float kScaleMetres = 10000;
inline constexpr float kTravelPixels = 640;         // the bomb's travel across, per kScaleMetres
inline constexpr float kDropPixels = 480;           // the bomb's drop, per kScaleMetres
inline constexpr float kDistancePixels = 2792.77f;  // a release distance, per kScaleMetres
inline constexpr float kPlaneSpeedFactor = 0.064f;
inline constexpr float kBombStartRow = 40;   // pixel row of the bomb at t = 0
inline constexpr float kHouseGroundX = 400;  // the house of the demonstration and the practice run

// The bomb's pixel in the flight's picture.
struct BombPixel {
  float X;
  float Y;
};

// One frame of the flight's fall, t seconds after the release at column releaseX.
struct FallFrame {
  BombTravel Travel;  // since the release, metres
  BombPixel Bomb;     // floor(x * 640 / 10000 + releaseX), floor(y * 480 / 10000 + 40)
  float PlaneX;       // the plane's reference column, not yet floored
};
FallFrame FallFrameAt(float t, float releaseX);

// The plane's reference column during the fall, t seconds after the release at releaseX
// (not yet floored): it flies on at kPlaneSpeed * kPlaneSpeedFactor = 12.8 pixels a second.
float PlaneXAt(float t, float releaseX);

// How a fall of the flight ends, worked out without drawing it: the time that ended it and the
// bomb's pixel in its last frame.
struct FallEnd {
  float T;
  BombPixel Bomb;
};
FallEnd FallEndOf(float releaseX, float timeStep);

// The release column for a release distance in metres before the house at kHouseGroundX.
float ReleaseXForDistance(float metres);
// The same with the distance in pixels taken to hundredths, as the demonstration takes the
// answer: 1273 m is 355.52 pixels.
float ReleaseXForRoundedDistance(float metres);
// The inverse: metres on the ground for a horizontal distance in pixels, at the release
// distance's scale (in double precision, for what is said and heard of the picture).
double PixelsToMetres(float pixels);

}  // namespace ballistics
