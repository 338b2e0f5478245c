// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a bombing pass says in words (Display::Describe): the release, where the bomb came
// down and whether it hit, and what the speed keys did; and the verdict it shows.
#pragma once

#include <string>
#include <string_view>

#include "display/display.h"
#include "scene/flight_model.h"
#include "scene/pass_cues.h"

namespace ballistics {

// "Бомба сброшена в 1273 метрах от дома."
std::string ReleaseSentence(double releaseMetres);
// Where the bomb came down, as the picture shows it (scene/pass_cues.h): "Бомба упала прямо в
// дом.", or the metres to the drawn house's nearer wall, "Бомба упала в 4 метрах перед
// домом." (short of it) or "... за домом." (beyond it); a hit on a flower's yellow centre
// says where it fell and that it counts.
std::string LandingSentence(const Landing& landing);
// The landing and the verdict of the pass: "... Вы попали!" or "... Вы промазали."
std::string VerdictSentence(const Landing& landing);

// The verdict of a judged fall as the practice run and the game show it.
inline constexpr std::string_view kHitText = "Вы попали!!!";
inline constexpr std::string_view kMissText = "Вы промазали...";
// Says the verdict of a judged fall (VerdictSentence) and shows it on row 1 from column 63:
// the result text, kHitText after a hit and empty after a miss, then kMissText in its place
// when it is empty. Returns the result text.
std::string_view ShowVerdict(Display& display, const FlightState& state);

// Says what a speed key did to the pauses: faster, slower, or no further.
void DescribeSpeedKey(Display& display, const Key& key, float delayStepBefore,
                      float delayStepAfter);
// A run's key handling that also says what the speed keys did.
KeyHandler SayingSpeedKeys(Display& display, KeyHandler keys);

}  // namespace ballistics
