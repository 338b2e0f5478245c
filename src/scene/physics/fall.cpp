// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/physics/fall.h"

#include <cmath>

namespace ballistics {

// Computes the bomb's path in metres and maps it to pixel positions for the flight's frames.
// BombTravelAt is the base: PathSamples collects its values over a FallClock, while FallFrameAt
// scales them to the picture and adds the plane's column. FallEndOf replays the same frames, so it
// matches a drawn fall only when given the same release column and time step.
BombTravel BombTravelAt(float t, PathAngle angle) {
  // The sines and cosines of the two constant angles, computed once by the compiler.
  const float cosAlpha = angle == PathAngle::Flight ? std::cos(kDiveAngle) : std::cos(kSheetAngle);
  const float sinAlpha = angle == PathAngle::Flight ? std::sin(kDiveAngle) : std::sin(kSheetAngle);
  return {cosAlpha * kPlaneSpeed * t, sinAlpha * kPlaneSpeed * t + t * t * kGravity / 2};
}

std::vector<BombTravel> PathSamples(float timeStep, PathAngle angle) {
  std::vector<BombTravel> samples;
  for (FallClock clock(timeStep); clock.Running(); clock.Tick()) {
    samples.push_back(BombTravelAt(clock.Time(), angle));
  }
  return samples;
}

FallFrame FallFrameAt(float t, float releaseX) {
  const BombTravel travel = BombTravelAt(t);
  // Flooring, unlike truncation, also rounds columns left of the picture downwards: -0.5 becomes
  // -1.
  return {travel,
          {std::floor(travel.X * kTravelPixels / kScaleMetres + releaseX),
           std::floor(travel.Y * kDropPixels / kScaleMetres + kBombStartRow)},
          PlaneXAt(t, releaseX)};
}

float PlaneXAt(float t, float releaseX) { return kPlaneSpeed * kPlaneSpeedFactor * t + releaseX; }

FallEnd FallEndOf(float releaseX, float timeStep) {
  FallClock clock(timeStep);
  BombPixel last = FallFrameAt(0, releaseX).Bomb;
  for (; clock.Running(); clock.Tick()) last = FallFrameAt(clock.Time(), releaseX).Bomb;
  // The loop has ended, so this is the first time past the fall, while the pixel belongs to the
  // frame before it.
  return {clock.Time(), last};
}

float ReleaseXForDistance(float metres) {
  return kHouseGroundX - metres * kDistancePixels / kScaleMetres;
}

float ReleaseXForRoundedDistance(float metres) {
  const float pixels = metres * kDistancePixels / kScaleMetres;
  // For 1273 m, 355.5196 pixels become 355.52, which puts the release at column 44.48.
  return kHouseGroundX - std::round(pixels * 100) / 100;
}

double PixelsToMetres(float pixels) {
  // Inverts the release-distance scale, not the bomb's travel scale: one pixel is about 3.58 m.
  return pixels * static_cast<double>(kScaleMetres) / kDistancePixels;
}

}  // namespace ballistics
