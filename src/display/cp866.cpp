// The table of code page 866 and the UTF-8 conversions built on it.
#include "display/cp866.h"

#include <algorithm>
#include <array>
#include <utility>

#include "display/display.h"

namespace ballistics {
namespace {

// The characters 0x00..0x1F and 0x7F stand for the symbols the display shows for them.
constexpr std::array<char32_t, 32> kLowSymbols = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00..07
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08..0F
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10..17
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18..1F
};

// 0xB0..0xDF: shades, box drawing and blocks.
constexpr std::array<char32_t, 48> kBoxDrawing = {
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0..B7
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8..BF
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0..C7
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8..CF
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0..D7
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8..DF
};

// 0xF0..0xFF.
constexpr std::array<char32_t, 16> kHigh = {
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  // Ё ё Є є Ї ї Ў ў
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,  // ° ∙ · √ № ¤ ■ NBSP
};

constexpr std::array<char32_t, 256> MakeTable() {
  std::array<char32_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    if (c < 0x20) {
      table[c] = kLowSymbols[c];
    } else if (c < 0x7F) {
      table[c] = static_cast<char32_t>(c);
    } else if (c == 0x7F) {
      table[c] = 0x2302;
    } else if (c < 0xB0) {
      table[c] = static_cast<char32_t>(0x0410 + (c - 0x80));  // А..Я а..п
    } else if (c < 0xE0) {
      table[c] = kBoxDrawing[c - 0xB0];
    } else if (c < 0xF0) {
      table[c] = static_cast<char32_t>(0x0440 + (c - 0xE0));  // р..я
    } else {
      table[c] = kHigh[c - 0xF0];
    }
  }
  return table;
}

constexpr std::array<char32_t, 256> kTable = MakeTable();

// The table's characters sorted, with their codes, for the reverse look-up.
struct ReverseEntry {
  char32_t Character;
  std::uint8_t Code;
};

constexpr std::array<ReverseEntry, 256> MakeReverse() {
  std::array<ReverseEntry, 256> reverse{};
  for (int c = 0; c < 256; ++c) reverse[c] = {kTable[c], static_cast<std::uint8_t>(c)};
  std::sort(reverse.begin(), reverse.end(),
            [](const ReverseEntry& a, const ReverseEntry& b) { return a.Character < b.Character; });
  return reverse;
}

constexpr std::array<ReverseEntry, 256> kReverse = MakeReverse();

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
  if (it == kReverse.end() || it->Character != c) return std::nullopt;
  return it->Code;
}

char32_t Cp866ToUnicode(std::uint8_t c) { return kTable[c]; }

std::string Cp866ToUtf8(std::string_view cp866) {
  std::string out;
  out.reserve(cp866.size() * 2);
  for (const char c : cp866) AppendUtf8(out, kTable[static_cast<std::uint8_t>(c)]);
  return out;
}

std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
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
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  pos += length;
  return c;
}

std::string Utf8ToCp866(std::string_view utf8) {
  std::string out;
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
