// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/physics.h"

#include <cmath>
#include <numbers>

namespace ballistics {

namespace {

double AngleRadians(const Givens& givens) { return givens.AngleDegrees * std::numbers::pi / 180; }

}  // namespace

double FallTime(const Givens& givens) {
  // The root (-b + sqrt(b^2 + 2gH)) / g written as 2H / (b + sqrt(b^2 + 2gH)): the same value
  // without the cancellation of a steep dive, and still right for g = 0.
  const double b = givens.Speed * std::sin(AngleRadians(givens));
  return 2 * givens.Height / (b + std::sqrt(b * b + 2 * givens.Gravity * givens.Height));
}

double ReleaseDistance(const Givens& givens) {
  return givens.Speed * FallTime(givens) * std::cos(AngleRadians(givens));
}

double LandingOffset(double releaseMetres, const Givens& givens) {
  return ReleaseDistance(givens) - releaseMetres;
}

BombTravel BombTravelAt(float t, PathAngle angle) {
  // The sines and cosines of the two constant angles, computed once by the compiler.
  const float cosAlpha = angle == PathAngle::Flight ? std::cos(kDiveAngle) : std::cos(kSheetAngle);
  const float sinAlpha = angle == PathAngle::Flight ? std::sin(kDiveAngle) : std::sin(kSheetAngle);
  return {cosAlpha * kPlaneSpeed * t, sinAlpha * kPlaneSpeed * t + t * t * kGravity / 2};
}

std::vector<BombTravel> PathSamples(float timeStep, PathAngle angle) {
  std::vector<BombTravel> samples;
  for (float t = 0; t <= kFallEnd; t += timeStep) samples.push_back(BombTravelAt(t, angle));
  return samples;
}

BombPixel BombPixelAt(float t, float releaseX) {
  const BombTravel travel = BombTravelAt(t);
  return {std::floor(travel.X * kTravelPixels / kScaleMetres + releaseX),
          std::floor(travel.Y * kDropPixels / kScaleMetres + kBombStartRow)};
}

float PlaneXAt(float t, float releaseX) { return kPlaneSpeed * kPlaneSpeedFactor * t + releaseX; }

float FallEndTime(float timeStep) {
  float t = 0;
  while (t <= kFallEnd) t += timeStep;
  return t;
}

BombPixel LandingPixel(float releaseX, float timeStep) {
  BombPixel last = BombPixelAt(0, releaseX);
  for (float t = 0; t <= kFallEnd; t += timeStep) last = BombPixelAt(t, releaseX);
  return last;
}

float ReleaseXForDistance(float metres) {
  return kHouseGroundX - metres * kDistancePixels / kScaleMetres;
}

float ReleaseXForRoundedDistance(float metres) {
  const float pixels = metres * kDistancePixels / kScaleMetres;
  return kHouseGroundX - std::round(pixels * 100) / 100;
}

float AnswerDistance() { return static_cast<float>(std::floor(ReleaseDistance(kProblem))); }

float SheetReleaseDistance() {
  // v^2 is taken as 200 raised to the power 2, as the sheet writes it.
  const float speedSquared = std::pow(kPlaneSpeed, 2.0f);
  return std::floor(speedSquared * std::cos(kSheetAngle) *
                    (std::sqrt(1 + kSheetRootTerm / speedSquared) - 1) * kSheetSine / kGravity);
}

}  // namespace ballistics
