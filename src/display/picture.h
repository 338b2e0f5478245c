// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the display shows: the mode, the 640x480 colour-index surface and the grid of text
// cells. The index buffer is the only truth; backends convert it to colours when presenting.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ballistics {

enum class DisplayMode { Text, Graphics };
inline constexpr DisplayMode TextMode = DisplayMode::Text;
inline constexpr DisplayMode GraphicsMode = DisplayMode::Graphics;

// The sixteen colours by name: each is its index into kPalette.
namespace Colour {
inline constexpr int Black = 0;
inline constexpr int Blue = 1;
inline constexpr int Green = 2;
inline constexpr int Cyan = 3;
inline constexpr int Red = 4;
inline constexpr int Magenta = 5;
inline constexpr int Brown = 6;
inline constexpr int LightGrey = 7;
inline constexpr int DarkGrey = 8;
inline constexpr int LightBlue = 9;
inline constexpr int LightGreen = 10;
inline constexpr int LightCyan = 11;
inline constexpr int LightRed = 12;
inline constexpr int LightMagenta = 13;
inline constexpr int Yellow = 14;
inline constexpr int White = 15;
}  // namespace Colour

inline constexpr int kSurfaceWidth = 640;
inline constexpr int kSurfaceHeight = 480;
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;      // TextMode
inline constexpr int kGraphicsRows = 30;  // GraphicsMode text cells
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;
inline constexpr int kTextModeColour = Colour::LightGrey;

// The sixteen colours as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct Picture {
  DisplayMode Mode = TextMode;
  // GraphicsMode pixels, row by row; index = y * kSurfaceWidth + x.
  std::vector<std::uint8_t> Pixels = std::vector<std::uint8_t>(kSurfaceWidth * kSurfaceHeight, 0);
  // The code page 866 character last written in each cell since the screen was cleared
  // (space elsewhere): kGraphicsRows x kTextColumns, of which TextMode uses the first 25 rows.
  std::vector<std::uint8_t> Cells = std::vector<std::uint8_t>(kGraphicsRows * kTextColumns, ' ');
  // Grows with every change, so presenters draw only changed frames.
  std::uint64_t Version = 0;
  // The Version at which each row of the picture as Render gives it last changed (a pixel
  // row in GraphicsMode; in TextMode the 16 rows of a changed cell row), so a presenter
  // that showed version v needs only the rows whose entry is above v.
  std::array<std::uint64_t, kSurfaceHeight> RowVersions{};

  int Rows() const { return Mode == TextMode ? kTextRows : kGraphicsRows; }
  std::uint8_t Cell(int row, int column) const {  // 1-based
    return Cells[(row - 1) * kTextColumns + (column - 1)];
  }
  // The picture as colour indices: 640x480 in GraphicsMode, 640x400 rendered from the
  // text cells in TextMode (light grey on black).
  int Width() const { return kSurfaceWidth; }
  int Height() const { return Mode == TextMode ? kTextRows * kCellHeight : kSurfaceHeight; }
  void Render(std::vector<std::uint8_t>& out) const;
  // Whether row `y` of the picture changed after version `since`.
  bool RowChangedSince(int y, std::uint64_t since) const {
    return RowVersions[static_cast<std::size_t>(y)] > since;
  }
};

}  // namespace ballistics
