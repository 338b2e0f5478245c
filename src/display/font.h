// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The 8x16 font of the 256 code page 866 characters. Each glyph is 16 rows from the top,
// bit 7 of a row being its leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace ballistics {

using Glyph = std::array<std::uint8_t, 16>;

const std::array<Glyph, 256>& Font8x16();

}  // namespace ballistics
