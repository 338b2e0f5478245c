// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 866, the Cyrillic character set of the program's texts and keys, and the
// conversions between it and UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ballistics {

// The code of `c` in code page 866, or nullopt if the set lacks it. The control codes
// U+0000..U+001F and U+007F are accepted as themselves besides their graphic symbols.
std::optional<std::uint8_t> UnicodeToCp866(char32_t c);
// The character a code page 866 code shows (0x01..0x1F and 0x7F as their graphic symbols).
char32_t Cp866ToUnicode(std::uint8_t c);
std::string Cp866ToUtf8(std::string_view cp866);
// One character of UTF-8 at `pos`, moving `pos` past it; nullopt on malformed UTF-8 (cut off,
// stray or overlong bytes, surrogates, beyond U+10FFFF), leaving `pos` where it was.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos);
// Throws DisplayError(kIllegalFunctionCall) on a character outside code page 866 or on
// malformed UTF-8.
std::string Utf8ToCp866(std::string_view utf8);

}  // namespace ballistics
