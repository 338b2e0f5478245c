// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Counted words as the descriptions say them (Display::Describe): the Russian forms of a
// noun after a whole number.
#pragma once

#include <string>
#include <string_view>

namespace ballistics {

// The form after `n`: `one` after 1, 21, 101 ...; `few` after 2..4, 22..24 ...; `many` after
// 0, 5..20, 25..30 ... (11..14 take `many`).
std::string_view CountedForm(long n, std::string_view one, std::string_view few,
                             std::string_view many);

// "1 метр", "1273 метра", "1000 метров".
std::string Metres(long n);
// After "в": "1 метре", "38 метрах".
std::string InMetres(long n);

}  // namespace ballistics
