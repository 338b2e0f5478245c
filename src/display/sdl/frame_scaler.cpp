// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "display/sdl/frame_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/output/layout.h"

namespace ballistics::sdl {

namespace {

// Whether `count` indices (a multiple of 8) are the same in both rows.
inline bool SameIndices(const std::uint8_t* a, const std::uint8_t* b, int count) {
  std::uint64_t difference = 0;
  for (int i = 0; i < count; i += 8) {
    std::uint64_t now = 0;
    std::uint64_t before = 0;
    std::memcpy(&now, a + i, 8);
    std::memcpy(&before, b + i, 8);
    // The differences of all words are gathered and tested once at the end; memcpy reads the words
    // at any alignment.
    difference |= now ^ before;
  }
  return difference == 0;
}

// Each 8-bit channel of `a` and `b` mixed, `b` weighing `weight` 256ths (0..256), rounded;
// equal pixels stay exactly as they are.
inline std::uint32_t Blend(std::uint32_t a, std::uint32_t b, int weight) {
  const auto w = static_cast<std::uint32_t>(weight);
  const std::uint32_t keep = 256 - w;
  // Two channels are mixed at once, each in its own 16 bits. The largest sum, 255 * 256 + 128 =
  // 65408, still fits, so nothing carries into the neighbour. Mixing 0 and 255 at weight 128 gives
  // (32640 + 128) >> 8 = 128.
  const std::uint32_t redBlue =
      (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8);
  const std::uint32_t greenAlpha =
      ((((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * w + 0x00800080u) >> 8);
  return (redBlue & 0x00FF00FFu) | ((greenAlpha & 0x00FF00FFu) << 8);
}

// One index row in palette colours, each pixel `Factor` times.
template <int Factor>
void Expand(const std::uint8_t* source, int width, const std::array<std::uint32_t, 16>& palette,
            std::uint32_t* out) {
  for (int x = 0; x < width; ++x, out += Factor) {
    const std::uint32_t colour = palette[source[x] & 15];
    for (int i = 0; i < Factor; ++i) out[i] = colour;
  }
}

}  // namespace

void FrameScaler::ExpandWhole(const std::uint8_t* source,
                              const std::array<std::uint32_t, 16>& palette,
                              std::uint32_t* out) const {
  // Writes sourceWidth_ * factorAcross_ pixels, which is the target's width only when wholeAcross_
  // holds; otherwise it would run past the row. The small factors get loops of fixed length.
  switch (factorAcross_) {
    case 1:
      Expand<1>(source, sourceWidth_, palette, out);
      break;
    case 2:
      Expand<2>(source, sourceWidth_, palette, out);
      break;
    case 3:
      Expand<3>(source, sourceWidth_, palette, out);
      break;
    case 4:
      Expand<4>(source, sourceWidth_, palette, out);
      break;
    default:
      for (int x = 0; x < sourceWidth_; ++x) {
        std::fill_n(out + static_cast<std::ptrdiff_t>(x) * factorAcross_, factorAcross_,
                    palette[source[x] & 15]);
      }
  }
}

std::vector<FrameScaler::Sample> FrameScaler::Axis(int source, int target) {
  std::vector<Sample> samples(static_cast<std::size_t>(std::max(target, 0)));
  const int factor = PrescaleFactor(target, source);
  const int prescaled = source * factor;
  for (int t = 0; t < target; ++t) {
    Sample& sample = samples[static_cast<std::size_t>(t)];
    // At a whole multiple nothing is blended: from 640 to 1280 the factor is 2, and target pixels
    // 0 and 1 both take source pixel 0.
    if (prescaled == target) {
      sample.First = sample.Second = t / factor;
      continue;
    }
    // A linear sample of the prescaled picture at the target pixel's centre, as a texture
    // unit takes it, clamped at the edges.
    const double at = std::clamp((t + 0.5) * prescaled / target - 0.5, 0.0, prescaled - 1.0);
    // The prescaled picture is never built; its positions are divided back to source pixels. From
    // 400 to 960 the factor is 3 and the prescaled size 1200: target 2 lies at 2.625, between
    // prescaled pixels 2 and 3, so it mixes source 0 and 1 with weight 0.625 * 256 = 160. Target 3
    // lies at 3.875, where both neighbours belong to source 1, and stays sharp.
    const int left = static_cast<int>(std::floor(at));
    const int right = std::min(left + 1, prescaled - 1);
    sample.First = left / factor;
    sample.Second = right / factor;
    sample.Weight =
        sample.First == sample.Second ? 0 : static_cast<int>(std::lround((at - left) * 256));
    // Rounding can reach a full 256. That is the second pixel alone, stored with weight 0 so that
    // the copying paths, which test for 0, take it.
    if (sample.Weight == 256) sample.First = sample.Second, sample.Weight = 0;
  }
  return samples;
}

void FrameScaler::Configure(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
  sourceWidth_ = sourceWidth;
  sourceRows_ = static_cast<std::size_t>(sourceHeight);
  across_ = Axis(sourceWidth, targetWidth);
  down_ = Axis(sourceHeight, targetHeight);
  // The same factor as Axis works out for itself, so wholeAcross_ is true exactly when the samples
  // were made without blending: true for 640 to 1280, false for 640 to 1366, where the factor 3
  // gives 1920.
  factorAcross_ = PrescaleFactor(targetWidth, sourceWidth);
  wholeAcross_ = sourceWidth * factorAcross_ == targetWidth;
  factorDown_ = PrescaleFactor(targetHeight, sourceHeight);
  wholeDown_ = sourceHeight * factorDown_ == targetHeight;
  colours_.resize(static_cast<std::size_t>(sourceWidth));
  for (auto& row : rows_) row.resize(static_cast<std::size_t>(targetWidth));
  // No source row has the number -1, so both cached rows count as empty after a change of size.
  rowSource_ = {-1, -1};
}

void FrameScaler::TargetRows(int top, int bottom, int& first, int& last) const {
  // If no target row is touched, first stays above last, a range for which ScaleRows draws
  // nothing.
  first = TargetHeight();
  last = -1;
  for (int t = 0; t < TargetHeight(); ++t) {
    const Sample& sample = down_[static_cast<std::size_t>(t)];
    // The second source row counts only where it is blended in. From 400 to 960 rows, a change in
    // source row 1 touches target rows 2 to 4: row 2 mixes it with row 0, and row 4 with row 2.
    const bool touches = (sample.First >= top && sample.First <= bottom) ||
                         (sample.Weight > 0 && sample.Second >= top && sample.Second <= bottom);
    if (!touches) continue;
    first = std::min(first, t);
    last = t;
  }
}

const std::uint32_t* FrameScaler::ScaledRow(const std::uint8_t* indices,
                                            const std::array<std::uint32_t, 16>& palette, int row,
                                            const std::uint32_t* keep) {
  // A row is recognised by its number alone, so the cache holds only while indices and palette
  // stay the same; ScaleRows empties it at each call.
  for (std::size_t i = 0; i < 2; ++i) {
    if (rowSource_[i] == row) return rows_[i].data();
  }
  // The slot not holding `keep`; otherwise the one filled longer ago.
  const std::size_t slot = keep == rows_[0].data()   ? 1
                           : keep == rows_[1].data() ? 0
                                                     : (nextSlot_ ^= 1);
  const std::uint8_t* source = indices + static_cast<std::size_t>(row) * sourceWidth_;
  std::uint32_t* out = rows_[slot].data();
  if (wholeAcross_) {
    ExpandWhole(source, palette, out);
  } else {
    std::uint32_t* colours = colours_.data();
    for (int x = 0; x < sourceWidth_; ++x) colours[x] = palette[source[x] & 15];
    for (std::size_t t = 0; t < across_.size(); ++t) {
      const Sample& sample = across_[t];
      out[t] = sample.Weight == 0
                   ? colours[sample.First]
                   : Blend(colours[sample.First], colours[sample.Second], sample.Weight);
    }
  }
  rowSource_[slot] = row;
  return out;
}

void FrameScaler::ScaleRows(const std::uint8_t* indices,
                            const std::array<std::uint32_t, 16>& palette, std::uint8_t* target,
                            int pitch, int first, int last) {
  rowSource_ = {-1, -1};  // the indices may have changed since the last call
  // Rows outside the target are cut off, so the range may reach past either end.
  first = std::max(first, 0);
  last = std::min(last, TargetHeight() - 1);
  const std::size_t bytes = across_.size() * sizeof(std::uint32_t);
  const Sample* previous = nullptr;
  for (int t = first; t <= last; ++t) {
    const Sample& sample = down_[static_cast<std::size_t>(t)];
    std::uint8_t* line = target + static_cast<std::ptrdiff_t>(t) * pitch;
    // previous is null at the first row, so the copy below takes only a line that this call has
    // written itself, never one above the range.
    if (previous != nullptr && previous->Weight == 0 && sample.Weight == 0 &&
        previous->First == sample.First) {
      std::memcpy(line, line - pitch, bytes);  // the same source row again
    } else if (sample.Weight == 0 && wholeAcross_) {
      // Straight into the window: no row of its own to copy from.
      ExpandWhole(indices + static_cast<std::size_t>(sample.First) * sourceWidth_, palette,
                  reinterpret_cast<std::uint32_t*>(line));
    } else if (sample.Weight == 0) {
      std::memcpy(line, ScaledRow(indices, palette, sample.First, nullptr), bytes);
    } else {
      // Two cached rows, so a run of blended rows between the same two source rows scales
      // each of them once.
      const std::uint32_t* upper = ScaledRow(indices, palette, sample.First, nullptr);
      // Passing upper as the row to keep makes a newly scaled lower row go into the other slot;
      // otherwise it could overwrite the row about to be blended. When the blend moves on from
      // rows 4 and 5 to rows 5 and 6, row 5 is still cached.
      const std::uint32_t* lower = ScaledRow(indices, palette, sample.Second, upper);
      auto* out = reinterpret_cast<std::uint32_t*>(line);
      for (std::size_t x = 0; x < across_.size(); ++x) {
        out[x] = Blend(upper[x], lower[x], sample.Weight);
      }
    }
    previous = &sample;
  }
}

}  // namespace ballistics::sdl

namespace ballistics::sdl {

bool FrameScaler::UpdateChangedPixels(const std::uint8_t* indices, std::uint8_t* shown,
                                      const std::array<std::uint32_t, 16>& palette,
                                      std::uint8_t* target, int pitch, int row, int& left,
                                      int& right) const {
  // Each source pixel must own a whole block of the target, so this works only where both axes are
  // whole multiples. With factors of 2, column 10 of row 5 fills columns 20 and 21 of target rows
  // 10 and 11.
  const std::uint8_t* source = indices + static_cast<std::size_t>(row) * sourceWidth_;
  std::uint8_t* old = shown + static_cast<std::size_t>(row) * sourceWidth_;
  std::uint8_t* block = target + static_cast<std::ptrdiff_t>(row) * factorDown_ * pitch;
  bool changed = false;
  const auto update = [&](int x) {
    if (source[x] == old[x]) return;
    // Keeps `shown` equal to what the target holds, so the next call finds only newer changes.
    old[x] = source[x];
    const std::uint32_t colour = palette[source[x] & 15];
    for (int down = 0; down < factorDown_; ++down) {
      auto* line =
          reinterpret_cast<std::uint32_t*>(block + static_cast<std::ptrdiff_t>(down) * pitch);
      std::fill_n(line + static_cast<std::ptrdiff_t>(x) * factorAcross_, factorAcross_, colour);
    }
    // In source columns, not target pixels. The bounds are only widened, so they need starting
    // values and can gather the changes of several rows.
    left = std::min(left, x);
    right = std::max(right, x);
    changed = true;
  };
  // Most of a row is unchanged: runs of equal indices are skipped 64 at a time, then 8 at a
  // time, and only the words that differ are looked at index by index.
  constexpr int kRun = 64;
  constexpr int kWord = 8;
  int x = 0;
  for (; x + kRun <= sourceWidth_; x += kRun) {
    if (SameIndices(source + x, old + x, kRun)) continue;
    for (int word = x; word < x + kRun; word += kWord) {
      if (SameIndices(source + word, old + word, kWord)) continue;
      // update compares again, so the unchanged indices of a differing word are neither redrawn
      // nor counted in the bounds.
      for (int i = word; i < word + kWord; ++i) update(i);
    }
  }
  // The columns left over when the width is no multiple of 64; a width of 640 is ten full runs and
  // leaves none.
  for (; x < sourceWidth_; ++x) update(x);
  return changed;
}

}  // namespace ballistics::sdl
