// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The problem as plain numbers: its givens, the time of fall and the release distance in
// double precision for any variant, and the single-precision constants and result that the
// pictures are drawn from (their fall is scene/physics/fall.h). It needs nothing but the
// standard library.
#pragma once

#include <numbers>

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

// alpha in radians.
double AngleRadians(const Givens& givens);

// The time of fall in seconds: the positive root of H = g t^2 / 2 + v t sin(alpha).
double FallTime(const Givens& givens);

// The horizontal distance in metres before the target at which the bomb must be released:
// v t cos(alpha) with the time of fall t (about 1273.4 m for kProblem).
double ReleaseDistance(const Givens& givens);

// Where a bomb released releaseMetres before the house comes down, in metres from the house:
// positive beyond it (further along the flight), negative short of it.
double LandingOffset(double releaseMetres, const Givens& givens = kProblem);

// The single-precision constants of the pictures. Every step taken with them, here and in the
// fall, runs in single precision as written (and is built without fused multiply-adds): the
// frame counts, the bomb's pixels and the sheet's result depend on each rounding.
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

// The answer in whole metres, as the demonstration shows it: the integer part of the release
// distance of kProblem.
float AnswerDistance();

// The sheet's result as the sheet computes it, in single precision with its 3.14 / 6 and
// sin(alpha) taken as 0.5: the integer part of
// v^2 cos(alpha) (sqrt(1 + 2gH / (v^2 sin^2(alpha))) - 1) sin(alpha) / g, which is 1273.
float SheetReleaseDistance();

}  // namespace ballistics
