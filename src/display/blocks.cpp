// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Image blocks: a rectangle of the surface captured into a caller's buffer and combined
// back with XOR, so that putting a block twice at one place restores the screen.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "display/display.h"

namespace ballistics {

namespace {

bool OnSurface(int x, int y) { return x >= 0 && x < kSurfaceWidth && y >= 0 && y < kSurfaceHeight; }

}  // namespace

void Display::CaptureBlock(float x1, float y1, float x2, float y2, BlockBuffer& block) {
  RequireGraphics();
  const int ax = RoundHalfEven(x1);
  const int ay = RoundHalfEven(y1);
  const int bx = RoundHalfEven(x2);
  const int by = RoundHalfEven(y2);
  if (!OnSurface(ax, ay) || !OnSurface(bx, by)) throw DisplayError(kIllegalFunctionCall);
  const int left = std::min(ax, bx);
  const int top = std::min(ay, by);
  const int width = std::max(ax, bx) - left + 1;
  const int height = std::max(ay, by) - top + 1;
  // One element holds the size, each further one the colours of eight pixels.
  const int needed = 1 + (width * height + 7) / 8;
  if (block.Capacity < needed) throw DisplayError(kIllegalFunctionCall);
  block.Width = width;
  block.Height = height;
  block.Pixels.resize(static_cast<std::size_t>(width) * height);
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* source =
        picture_.Pixels.data() + static_cast<std::size_t>(top + row) * kSurfaceWidth + left;
    std::copy(source, source + width,
              block.Pixels.begin() + static_cast<std::ptrdiff_t>(row) * width);
  }
  SetPen(bx, by);
}

void Display::PutBlockXor(float x, float y, const BlockBuffer& block) {
  RequireGraphics();
  const int left = RoundHalfEven(x);
  const int top = RoundHalfEven(y);
  // A block that was never captured, or one reaching off the surface, is refused whole.
  if (block.Width < 1 || block.Height < 1 ||
      block.Pixels.size() < static_cast<std::size_t>(block.Width) * block.Height ||
      !OnSurface(left, top) || !OnSurface(left + block.Width - 1, top + block.Height - 1)) {
    throw DisplayError(kIllegalFunctionCall);
  }
  for (int row = 0; row < block.Height; ++row) {
    std::uint8_t* target =
        picture_.Pixels.data() + static_cast<std::size_t>(top + row) * kSurfaceWidth + left;
    const std::uint8_t* source = block.Pixels.data() + static_cast<std::size_t>(row) * block.Width;
    for (int column = 0; column < block.Width; ++column) target[column] ^= source[column] & 0x0F;
  }
  SetPen(left, top);
  Changed(top, top + block.Height - 1);
}

}  // namespace ballistics
