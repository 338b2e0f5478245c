// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The flood fill: runs of non-border pixels painted row by row from a first-in first-out
// queue of pending entries. The pictures depend on exactly which pixels it reaches, quirks
// included: a run that was already all paint colour is not explored further, and pixels
// reachable only by turning back around the right end of a run stay unpainted.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "display/display.h"

namespace ballistics {

namespace {

// Far more entries than any picture of the surface keeps pending at once.
constexpr std::size_t kMaxPendingFills = std::size_t{1} << 20;
constexpr std::size_t kFirstRingSize = 1024;

// Whether any of the `count` pixels from `pixels` on differs from `colour`, eight at a time.
bool AnyOtherThan(const std::uint8_t* pixels, std::size_t count, std::uint8_t colour) {
  const std::uint64_t pattern = 0x0101010101010101ull * colour;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, pixels + i, 8);
    if (word != pattern) return true;
  }
  for (; i < count; ++i) {
    if (pixels[i] != colour) return true;
  }
  return false;
}

struct Fill {
  std::uint8_t* pixels;
  std::uint8_t paint;
  std::uint8_t border;

  std::uint8_t* Row(int r) const { return pixels + static_cast<std::size_t>(r) * kSurfaceWidth; }

  // Paints the run from column s (a non-border pixel) rightwards up to a border pixel or
  // the edge; returns the run's last column and notes whether a pixel changed.
  int PaintRight(std::uint8_t* row, int s, bool& changed) const {
    const void* stop = std::memchr(row + s, border, static_cast<std::size_t>(kSurfaceWidth - s));
    const int end =
        stop ? static_cast<int>(static_cast<const std::uint8_t*>(stop) - row) : kSurfaceWidth;
    if (AnyOtherThan(row + s, static_cast<std::size_t>(end - s), paint)) {
      changed = true;
      std::memset(row + s, paint, static_cast<std::size_t>(end - s));
    }
    return end - 1;
  }

  // Paints leftwards from column s - 1 up to a border pixel or the edge; returns the first
  // column of the run (s when nothing was painted).
  int PaintLeft(std::uint8_t* row, int s, bool& changed) const {
    int x = s - 1;
    for (; x >= 0 && row[x] != border; --x) {
      if (row[x] != paint) {
        changed = true;
        row[x] = paint;
      }
    }
    return x + 1;
  }

  // The first non-border column of `first`..`last`, or -1.
  int FirstOpen(const std::uint8_t* row, int first, int last) const {
    for (int x = first; x <= last; ++x) {
      if (row[x] != border) return x;
    }
    return -1;
  }
};

}  // namespace

void Display::QueueFill(int row, int column, int length, bool down) {
  if (fillCount_ == fillRing_.size()) {
    if (fillRing_.size() >= kMaxPendingFills) throw DisplayError(kOutOfMemory);
    std::vector<FillEntry> grown(std::max(kFirstRingSize, 2 * fillRing_.size()));
    for (std::size_t i = 0; i < fillCount_; ++i) {
      grown[i] = fillRing_[(fillHead_ + i) & (fillRing_.size() - 1)];
    }
    fillRing_.swap(grown);
    fillHead_ = 0;
  }
  fillRing_[(fillHead_ + fillCount_) & (fillRing_.size() - 1)] =
      FillEntry{static_cast<std::int16_t>(row), static_cast<std::int16_t>(column),
                static_cast<std::int16_t>(length), down};
  ++fillCount_;
}

void Display::FloodFill(float x, float y, int paintColour, int borderColour) {
  RequireGraphics();
  const int seedX = RoundHalfEven(x);
  const int seedY = RoundHalfEven(y);
  SetPen(seedX, seedY);
  if (seedX < 0 || seedX >= kSurfaceWidth || seedY < 0 || seedY >= kSurfaceHeight) return;
  const int paint = EffectiveColour(paintColour);
  const int border = borderColour == -1 ? paint : EffectiveColour(borderColour);
  penColour_ = paint;
  const Fill fill{picture_.Pixels.data(), static_cast<std::uint8_t>(paint),
                  static_cast<std::uint8_t>(border)};
  std::uint8_t* const seedRow = fill.Row(seedY);
  if (seedRow[seedX] == fill.border) return;
  int top = seedY;  // the rows the fill has painted on
  int bottom = seedY;

  // Explores the row above or below the run of `n` pixels from column `a` on row `r`.
  auto process = [&](int r, int a, int n, bool down) {
    const int next = down ? r + 1 : r - 1;
    if (next < 0 || next >= kSurfaceHeight) return;
    std::uint8_t* const row = fill.Row(next);
    const int last = a + n - 1;
    const int s = fill.FirstOpen(row, a, last);
    if (s < 0) return;
    top = std::min(top, next);
    bottom = std::max(bottom, next);
    bool changed = false;
    int e = fill.PaintRight(row, s, changed);
    bool leftChanged = false;
    const int first = fill.PaintLeft(row, s, leftChanged);
    if (leftChanged && s - first > 1) QueueFill(next, first, s - first, !down);
    if (changed || leftChanged) QueueFill(next, first, e - first + 1, down);
    // Further runs under the parent lie right of a border pixel and never reach left.
    while (e < last) {
      const int t = fill.FirstOpen(row, e + 2, last);
      if (t < 0) return;
      bool runChanged = false;
      e = fill.PaintRight(row, t, runChanged);
      if (runChanged) QueueFill(next, t, e - t + 1, down);
    }
    const int o = e - last;
    if (o > 1) {
      // The turn back past the parent's end skips its first column, but at the right edge
      // the entry starts one column earlier.
      const int start = e == kSurfaceWidth - 1 ? a + n : a + n + 1;
      QueueFill(next, start, o - 1, !down);
    }
  };

  bool seedChanged = false;
  const int seedEnd = fill.PaintRight(seedRow, seedX, seedChanged);
  const int seedFirst = fill.PaintLeft(seedRow, seedX, seedChanged);
  const int seedLength = seedEnd - seedFirst + 1;

  fillHead_ = 0;
  fillCount_ = 0;
  QueueFill(seedY, seedFirst, seedLength, true);
  process(seedY, seedFirst, seedLength, false);
  while (fillCount_ > 0) {
    const FillEntry entry = fillRing_[fillHead_];
    fillHead_ = (fillHead_ + 1) & (fillRing_.size() - 1);
    --fillCount_;
    process(entry.Row, entry.Column, entry.Length, entry.Down);
  }
  Changed(top, bottom);
}

}  // namespace ballistics
