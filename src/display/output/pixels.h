// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sixteen colours as the outputs store them, and rows of colour indices turned into them:
// the window's textures and icon take 0xAARRGGBB words, the page's canvas the bytes R, G, B,
// A, which a little-endian word holds as 0xAABBGGRR.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "display/picture.h"

namespace ballistics {

using PixelPalette = std::array<std::uint32_t, 16>;

inline constexpr PixelPalette kArgbPalette = [] {
  PixelPalette palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = 0xFF000000u | kPalette[i];
  return palette;
}();

inline constexpr PixelPalette kRgbaBytePalette = [] {
  PixelPalette palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const std::uint32_t rgb = kPalette[i];
    palette[i] = 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  }
  return palette;
}();

// Writes the colours of `count` indices (only their low four bits count) to `out`.
inline void ToPixels(const std::uint8_t* indices, std::size_t count, const PixelPalette& palette,
                     std::uint32_t* out) {
  for (std::size_t i = 0; i < count; ++i) out[i] = palette[indices[i] & 15];
}

}  // namespace ballistics
