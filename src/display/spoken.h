// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Counted words as the descriptions say them (Display::Describe): the Russian forms of a
// noun after a whole number; and the sound cues (Display::Cue) written as lines of text.
#pragma once

#include <string>
#include <string_view>

#include "display/backend.h"

namespace ballistics {

// The form after `n`: `one` after 1, 21, 101 ...; `few` after 2..4, 22..24 ...; `many` after
// 0, 5..20, 25..30 ... (11..14 take `many`).
std::string_view CountedForm(long n, std::string_view one, std::string_view few,
                             std::string_view many);

// "1 метр", "1273 метра", "1000 метров".
std::string Metres(long n);
// After "в": "1 метре", "38 метрах".
std::string InMetres(long n);

// A page's outline said in one description: "TITLE. ITEM ITEM ... KEYS" (each item a
// sentence or more with its own full stop).
std::string SpokenPage(const ScreenOutline& page);

// The cue's kind in one lower-case English word: "house", "plane", "closing", "release",
// "fall", "impact", "quiet".
std::string_view CueKindName(CueKind kind);
// One cue as a line without its end: the virtual time in seconds to 4 places, the kind, then
// "pan P height H metres M" to 3, 3 and 1 places (halves away from zero, no "-" before a
// zero), and " hit" for an impact that hit, e.g.
// "12.3456 plane pan -0.969 height 0.936 metres 1672.4".
std::string CueLine(double at, const SoundCue& cue);

}  // namespace ballistics
