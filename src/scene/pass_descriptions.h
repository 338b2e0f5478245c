// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a bombing pass says in words (Display::Describe): the release, where the bomb came
// down and whether it hit, and what the speed keys did.
#pragma once

#include <string>

#include "display/display.h"
#include "scene/flight_model.h"

namespace ballistics {

// Metres on the ground for a horizontal distance in pixels, at the scene's scale.
double PixelsToMetres(float pixels);

// "Бомба сброшена в 1273 метрах от дома."
std::string ReleaseSentence(double releaseMetres);
// Where a bomb released `releaseMetres` before the house came down, to the metre: "Бомба
// упала в 38 метрах перед домом." (short of it), "... за домом." (beyond), or "Бомба упала
// прямо на дом."
std::string LandingSentence(double releaseMetres);
// The landing and the verdict of the pass: "... Вы попали!" or "... Вы промазали."
std::string VerdictSentence(double releaseMetres, bool hit);

// Says what a speed key did to the pauses: faster, slower, or no further.
void DescribeSpeedKey(Display& display, const Key& key, float delayStepBefore,
                      float delayStepAfter);
// A run's key handling that also says what the speed keys did.
KeyHandler SayingSpeedKeys(Display& display, KeyHandler keys);

}  // namespace ballistics
