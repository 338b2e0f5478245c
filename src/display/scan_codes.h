// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The PC scan codes of the keys without a character and of the letter keys, from the one table
// of the program's keys (keys.inc).
#pragma once

#include <array>
#include <cstdint>

namespace ballistics {

// kScanUp, kScanDown, ... kScanF10.
enum ScanCode : std::uint8_t {
#define BALLISTICS_NAMED_KEY(name, code, pageCode, keypad) kScan##name = (code),
#include "display/keys.inc"
};

// The letter keys' scan codes, A..Z: what Alt with the letter gives.
inline constexpr std::array<std::uint8_t, 26> kLetterScanCodes = {
#define BALLISTICS_LETTER_KEY(letter, code) code,
#include "display/keys.inc"
};

// The scan code Alt with `letter` ('A'..'Z') gives.
constexpr std::uint8_t LetterScanCode(char letter) {
  return kLetterScanCodes[static_cast<std::size_t>(letter - 'A')];
}

}  // namespace ballistics
