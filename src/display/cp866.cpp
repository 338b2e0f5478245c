// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The table of code page 866 and the UTF-8 conversions built on it.
#include "display/cp866.h"

#include <algorithm>
#include <array>
#include <utility>

#include "display/display_error.h"

namespace ballistics {
namespace {

// Converts text between code page 866 and UTF-8 through one table indexed by code. Going out, each
// byte picks its character from the table, which is then encoded as UTF-8. Coming in, DecodeUtf8
// takes one character at a time, and a binary search in a sorted copy of the table finds its code.
constexpr std::array<char32_t, 256> kTable = {
#include "display/cp866_table.inc"
};

// The table's characters sorted, with their codes, for the reverse look-up.
struct ReverseEntry {
  char32_t Character;
  std::uint8_t Code;
};

constexpr std::array<ReverseEntry, 256> MakeReverse() {
  std::array<ReverseEntry, 256> reverse{};
  for (int c = 0; c < 256; ++c) reverse[c] = {kTable[c], static_cast<std::uint8_t>(c)};
  // UnicodeToCp866 searches by halving, so the entries must stand in character order; each carries
  // its code because sorting loses the index.
  std::sort(reverse.begin(), reverse.end(),
            [](const ReverseEntry& a, const ReverseEntry& b) { return a.Character < b.Character; });
  return reverse;
}

constexpr std::array<ReverseEntry, 256> kReverse = MakeReverse();

// There is no four-byte form, so `c` must be below 0x10000. U+0416 gives 0xC0 | 0x10 and 0x80 |
// 0x16, the bytes D0 96.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::optional<std::uint8_t> UnicodeToCp866(char32_t c) {
  if (c < 0x20 || c == 0x7F) return static_cast<std::uint8_t>(c);
  const auto* it = std::lower_bound(
      kReverse.begin(), kReverse.end(), c,
      [](const ReverseEntry& entry, char32_t value) { return entry.Character < value; });
  // The search stops at the first entry not below `c`, so a character the set lacks lands on a
  // larger one or the end.
  if (it == kReverse.end() || it->Character != c) return std::nullopt;
  return it->Code;
}

char32_t Cp866ToUnicode(std::uint8_t c) { return kTable[c]; }

std::string Cp866ToUtf8(std::string_view cp866) {
  std::string out;
  out.reserve(cp866.size() * 2);
  // Where char is signed, codes from 0x80 up would be negative indices without the cast.
  for (const char c : cp866) AppendUtf8(out, kTable[static_cast<std::uint8_t>(c)]);
  return out;
}

std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  // The caller must keep `pos` below the text's size, as Utf8ToCp866's loop does.
  const std::uint8_t lead = byte(pos);
  int length = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    length = 1;
    c = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    c = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (pos + length > text.size()) return std::nullopt;
  for (int i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (byte(pos + i) & 0x3F);
  }
  // Indexed by length, the least value needing that many bytes: C0 80 decodes to 0, below 0x80,
  // and is rejected as overlong.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  pos += length;
  return c;
}

std::string Utf8ToCp866(std::string_view utf8) {
  std::string out;
  // Every character takes at least one byte and yields exactly one, so this is enough.
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::optional<char32_t> c = DecodeUtf8(utf8, pos);
    if (!c) throw DisplayError(kIllegalFunctionCall);
    const std::optional<std::uint8_t> code = UnicodeToCp866(*c);
    if (!code) throw DisplayError(kIllegalFunctionCall);
    out.push_back(static_cast<char>(*code));
  }
  return out;
}

}  // namespace ballistics
