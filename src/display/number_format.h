// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The number format of every printed number: a sign position ("-" or a space), the digits
// and one trailing space.
#pragma once

#include <string>

namespace ballistics {

// A single-precision number with 7 significant digits, in fixed or exponent form
// (" 1273 ", " .5 ", " 1E+07 ", "-1.5E-08 "). Throws DisplayError(kOverflow) for an
// infinity or NaN, which has no digits to show.
std::string FormatNumber(float value);
// A 16-bit integer as its plain digits (" 1273 ", "-5 "). Throws DisplayError(kOverflow)
// outside -32768..32767.
std::string FormatInteger(int value);

}  // namespace ballistics
