// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/pass_descriptions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "display/spoken.h"

namespace ballistics {

// Puts the release, the landing and the effect of the speed keys into spoken Russian sentences,
// and shows the verdict on the screen. Signed distances choose the wording, positive before the
// house and negative beyond it, while the number itself is spoken without a sign. VerdictSentence
// extends LandingSentence, and ShowVerdict speaks the result before writing the shorter text.
std::string ReleaseSentence(double releaseMetres) {
  const long metres = std::lround(releaseMetres);
  // Tested after rounding, so a release 0.4 m to either side counts as straight above the house.
  if (metres == 0) return "Бомба сброшена прямо над домом.";
  return "Бомба сброшена в " + InMetres(std::labs(metres)) +
         (metres > 0 ? " от дома." : " за домом.");
}

std::string LandingSentence(const Landing& landing) {
  if (landing.InHouse) return "Бомба упала прямо в дом.";
  // Beside the house the bomb lies a pixel or more from its wall, 4 metres or more; a miss is
  // never said as 0 metres.
  const long metres = std::max(1L, std::lround(std::fabs(landing.WallMetres)));
  const std::string where =
      "Бомба упала в " + InMetres(metres) + (landing.WallMetres > 0 ? " перед домом" : " за домом");
  if (landing.Hit) return where + ", на жёлтую серединку цветка; это считается попаданием.";
  return where + ".";
}

std::string VerdictSentence(const Landing& landing) {
  return LandingSentence(landing) + (landing.Hit ? " Вы попали!" : " Вы промазали.");
}

std::string_view ShowVerdict(Display& display, const FlightState& state) {
  // The view refers to a constant's text, so it stays valid after the return; an empty result
  // tells the caller of a miss.
  const std::string_view resultText = state.Hit ? kHitText : std::string_view();
  display.Describe(VerdictSentence(LandingOf(state, true)));
  WriteAt(display, 1, 63, resultText);
  if (resultText.empty()) WriteAt(display, 1, 63, kMissText);
  return resultText;
}

void DescribeSpeedKey(Display& display, const Key& key, float delayStepBefore,
                      float delayStepAfter) {
  if (key != '+' && key != '-') return;
  // A larger DelayStep means fewer counts per pause, hence faster. An unchanged step means the key
  // met its limit: "-" at 0.2 ends at 0.2 again.
  if (delayStepAfter > delayStepBefore) {
    display.Describe("Быстрее.");
  } else if (delayStepAfter < delayStepBefore) {
    display.Describe("Медленнее.");
  } else {
    display.Describe(key == '+' ? "Быстрее нельзя." : "Медленнее нельзя.");
  }
}

KeyHandler SayingSpeedKeys(Display& display, KeyHandler keys) {
  // The display is captured by reference and must outlive the returned handler.
  return [&display, keys = std::move(keys)](const Key& key, FlightState& flight) {
    // Read before the wrapped handler runs, since that call may change DelayStep.
    const float before = flight.DelayStep;
    const KeyOutcome outcome = keys(key, flight);
    DescribeSpeedKey(display, key, before, flight.DelayStep);
    return outcome;
  };
}

}  // namespace ballistics
