// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The window's own scaler for presenting without a GPU: colour indices turned into 32-bit
// pixels and scaled into the picture's rectangle, row by row, so that only the rows that
// changed need scaling. A whole-number scale expands each index row once and copies it; a
// fractional one keeps the sharp look of the accelerated path: nearest neighbour up to a
// whole multiple (PrescaleFactor), then a linear reduction to the rectangle. Plain C++.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace ballistics::sdl {

class FrameScaler {
 public:
  // A picture of `sourceWidth` x `sourceHeight` indices shown in `targetWidth` x
  // `targetHeight` pixels.
  void Configure(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
  int SourceHeight() const { return static_cast<int>(sourceRows_); }
  int TargetWidth() const { return static_cast<int>(across_.size()); }
  int TargetHeight() const { return static_cast<int>(down_.size()); }

  // The target rows whose pixels depend on source rows `top`..`bottom`: `first`..`last`
  // (first > last when there are none).
  void TargetRows(int top, int bottom, int& first, int& last) const;

  // Writes target rows `first`..`last` from `indices` (sourceWidth a row) through
  // `palette` (the sixteen colours as the target stores them, four 8-bit channels) into
  // `target`, the rectangle's top left pixel, `pitch` bytes a row.
  void ScaleRows(const std::uint8_t* indices, const std::array<std::uint32_t, 16>& palette,
                 std::uint8_t* target, int pitch, int first, int last);

  // Whether both axes scale by whole numbers, so each source pixel is a block of its own.
  bool Whole() const { return wholeAcross_ && wholeDown_; }
  int FactorAcross() const { return factorAcross_; }
  int FactorDown() const { return factorDown_; }
  // At a whole scale: writes the blocks of the pixels of source row `row` whose index
  // differs from `shown` (the row as the target shows it), brings `shown` up to date and
  // widens `left`..`right` to the source columns that changed. Whether any did.
  bool UpdateChangedPixels(const std::uint8_t* indices, std::uint8_t* shown,
                           const std::array<std::uint32_t, 16>& palette, std::uint8_t* target,
                           int pitch, int row, int& left, int& right) const;

 private:
  // Where one target pixel of an axis samples: source pixels `First` and `Second`, the
  // second weighing `Weight` 256ths.
  struct Sample {
    int First = 0;
    int Second = 0;
    int Weight = 0;
  };
  static std::vector<Sample> Axis(int source, int target);
  // One source row at the whole scale across.
  void ExpandWhole(const std::uint8_t* source, const std::array<std::uint32_t, 16>& palette,
                   std::uint32_t* out) const;
  // The source row scaled across into a cached target-width row, leaving the cached row
  // `keep` as it is.
  const std::uint32_t* ScaledRow(const std::uint8_t* indices,
                                 const std::array<std::uint32_t, 16>& palette, int row,
                                 const std::uint32_t* keep);

  int sourceWidth_ = 0;
  std::size_t sourceRows_ = 0;
  std::vector<Sample> across_;
  std::vector<Sample> down_;
  bool wholeAcross_ = false;
  bool wholeDown_ = false;
  int factorAcross_ = 1;
  int factorDown_ = 1;
  std::vector<std::uint32_t> colours_;              // one source row in target colours
  std::array<std::vector<std::uint32_t>, 2> rows_;  // scaled rows, for a blend of two
  std::array<int, 2> rowSource_ = {-1, -1};         // the source row each holds
  std::size_t nextSlot_ = 0;
};

}  // namespace ballistics::sdl
