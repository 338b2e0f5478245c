// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The problem's physics as plain numbers: its givens, the time of fall and the release
// distance in double precision for any variant, and the single-precision steps that the
// flight and the solution sheet are drawn from. It needs nothing but the standard library.
#pragma once

#include <numbers>
#include <vector>

namespace ballistics {

// The givens of one variant of the problem.
struct Givens {
  double SpeedKmh;      // the plane's speed as the problem states it, km/h
  double Speed;         // v, m/s, as the solution works with it
  double Height;        // H, m: the height at which the bomb is released
  double AngleDegrees;  // alpha: the dive below the horizon
  double Gravity;       // g, m/s^2
};

// The lesson's problem. 700 km/h is 194.4 m/s; the solution takes it as 200.
inline constexpr Givens kProblem{700, 200, 1000, 30, 9.8};

// The time of fall in seconds: the positive root of H = g t^2 / 2 + v t sin(alpha).
double FallTime(const Givens& givens);

// The horizontal distance in metres before the target at which the bomb must be released:
// v t cos(alpha) with the time of fall t (about 1273.4 m for kProblem).
double ReleaseDistance(const Givens& givens);

// Where a bomb released releaseMetres before the house comes down, in metres from the house:
// positive beyond it (further along the flight), negative short of it.
double LandingOffset(double releaseMetres, const Givens& givens = kProblem);

// The single-precision constants of the pictures. Every step below runs in single precision
// as written (and is built without fused multiply-adds): the frame counts, the bomb's pixels
// and the sheet's result depend on each rounding.
inline constexpr float kPlaneSpeed = static_cast<float>(kProblem.Speed);  // v, m/s
inline constexpr float kGravity = static_cast<float>(kProblem.Gravity);   // g, m/s^2
inline constexpr float kHeight = static_cast<float>(kProblem.Height);     // H, m
static_assert(kPlaneSpeed == 200 && kGravity == 9.8f && kHeight == 1000);
// The two forms of the 30-degree dive. The flight takes pi / 6 rounded to single precision;
// the worked solution takes pi as 3.14, as a pupil computes it by hand, and so draws its
// sketch with an angle about 0.05% flatter.
inline constexpr float kDiveAngle =  // alpha of the flight, radians
    static_cast<float>(kProblem.AngleDegrees * std::numbers::pi / 180);
inline constexpr float kSheetAngle = 3.14f / 6;  // alpha of the sheet, radians
static_assert(kDiveAngle == 0.5235987901687622f);
// The sheet takes sin(alpha) as 0.5 wherever it writes the formula with numbers.
inline constexpr float kSheetSine = 0.5f;
// 2gH / sin^2(alpha) under the sheet's root, with sin(alpha) taken as 0.5.
inline constexpr float kSheetRootTerm = 2 * kGravity * kHeight / (kSheetSine * kSheetSine);
static_assert(kSheetRootTerm == 78400);

// The fall of the pictures goes on while t <= kFallEnd, in seconds: the bomb then lies on the
// ground of the flight and at the house of the sheet's sketch.
inline constexpr float kFallEnd = 32.3f;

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

// The path sampled from t = 0 in steps of timeStep while t <= kFallEnd, t accumulated in
// single precision (so the last sample may lie a step's rounding short of the end).
std::vector<BombTravel> PathSamples(float timeStep, PathAngle angle);

// The bomb's pixel in the flight's picture at time t after a release at column releaseX.
struct BombPixel {
  float X;
  float Y;
};
BombPixel BombPixelAt(float t, float releaseX);

// The plane's reference column during the fall, t seconds after the release at releaseX
// (not yet floored): it flies on at kPlaneSpeed * kPlaneSpeedFactor = 12.8 pixels a second.
float PlaneXAt(float t, float releaseX);

// The time that ends a fall taken in steps of timeStep: the first above kFallEnd.
float FallEndTime(float timeStep);

// The landing point of a pass: the bomb's pixel in the last frame of a fall from releaseX
// in steps of timeStep.
BombPixel LandingPixel(float releaseX, float timeStep);

// The release column for a release distance in metres before the house at kHouseGroundX.
float ReleaseXForDistance(float metres);
// The same with the distance in pixels taken to hundredths, as the demonstration takes the
// answer: 1273 m is 355.52 pixels.
float ReleaseXForRoundedDistance(float metres);

// The answer in whole metres, as the demonstration shows it: the integer part of the release
// distance of kProblem.
float AnswerDistance();

// The sheet's result as the sheet computes it, in single precision with its 3.14 / 6 and
// sin(alpha) taken as 0.5: the integer part of
// v^2 cos(alpha) (sqrt(1 + 2gH / (v^2 sin^2(alpha))) - 1) sin(alpha) / g, which is 1273.
float SheetReleaseDistance();

}  // namespace ballistics
