// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/pass_descriptions.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "display/spoken.h"
#include "scene/physics.h"

namespace ballistics {

double PixelsToMetres(float pixels) {
  // The inverse of the scaling in ReleaseXForDistance: 355.52 pixels give about 1273 m.
  return pixels * static_cast<double>(kScaleMetres) / kDistancePixels;
}

std::string ReleaseSentence(double releaseMetres) {
  const long metres = std::lround(releaseMetres);
  // Tested after rounding, so 0.4 m either way counts as directly overhead and no sentence says 0
  // metres.
  if (metres == 0) return "Бомба сброшена прямо над домом.";
  return "Бомба сброшена в " + InMetres(std::labs(metres)) +
         (metres > 0 ? " от дома." : " за домом.");
}

std::string LandingSentence(double releaseMetres) {
  // The sign runs opposite to the release's: released at 1311 m, the offset is 1273.4 - 1311,
  // rounded to -38, so short of the house.
  const long offset = std::lround(LandingOffset(releaseMetres));
  if (offset == 0) return "Бомба упала прямо на дом.";
  return "Бомба упала в " + InMetres(std::labs(offset)) +
         (offset < 0 ? " перед домом." : " за домом.");
}

std::string VerdictSentence(double releaseMetres, bool hit) {
  // The verdict follows `hit` alone; the computed offset has no say in it.
  return LandingSentence(releaseMetres) + (hit ? " Вы попали!" : " Вы промазали.");
}

void DescribeSpeedKey(Display& display, const Key& key, float delayStepBefore,
                      float delayStepAfter) {
  if (key != '+' && key != '-') return;
  // A larger step means fewer counts per pause, hence faster.
  if (delayStepAfter > delayStepBefore) {
    display.Describe("Быстрее.");
  } else if (delayStepAfter < delayStepBefore) {
    display.Describe("Медленнее.");
  } else {
    // Unchanged means a limit: "-" at 0.2 gives 0, which ApplySpeedKey resets to 0.2.
    display.Describe(key == '+' ? "Быстрее нельзя." : "Медленнее нельзя.");
  }
}

KeyHandler SayingSpeedKeys(Display& display, KeyHandler keys) {
  // Holds `display` by reference, so it must outlive the returned handler.
  return [&display, keys = std::move(keys)](const Key& key, FlightState& flight) {
    // Read first, because `keys` changes the state in place.
    const float before = flight.DelayStep;
    const KeyOutcome outcome = keys(key, flight);
    DescribeSpeedKey(display, key, before, flight.DelayStep);
    return outcome;
  };
}

}  // namespace ballistics
