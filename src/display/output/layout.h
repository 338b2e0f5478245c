// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where an output shows the picture: both modes fill the same 4:3 frame (the 640x400 text
// screen is stretched to the frame's height, as a real text screen is), centred with black
// bars; the frame is the graphics surface's size. Plain arithmetic, shared by the window, the page
// (through the web backend) and the tests that check it.
#pragma once

#include <algorithm>

#include "display/picture.h"

namespace ballistics {

struct PresentRect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
};

// A whole-number scale is kept while it fills at least this share of the largest 4:3
// frame the window holds; below that (a 1366x768 screen would get 1x) the picture is scaled
// sharply to the full frame instead.
inline constexpr double kWholeScaleShare = 0.85;

// The largest whole-number scale of the frame that fits `width` x `height`, at least 1.
inline int WholeScaleWithin(int width, int height) {
  return std::max(1, std::min(width / kSurfaceWidth, height / kSurfaceHeight));
}

// The picture's place in an output of `width` x `height` pixels.
inline PresentRect FitPicture(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  const double fit = std::min(static_cast<double>(width) / kSurfaceWidth,
                              static_cast<double>(height) / kSurfaceHeight);
  const int whole = static_cast<int>(fit);
  PresentRect rect;
  if (whole >= 1 && whole >= kWholeScaleShare * fit) {
    rect.Width = kSurfaceWidth * whole;
    rect.Height = kSurfaceHeight * whole;
  } else if (width * kSurfaceHeight <= height * kSurfaceWidth) {
    rect.Width = width;
    rect.Height = std::max(1, width * kSurfaceHeight / kSurfaceWidth);
  } else {
    rect.Height = height;
    rect.Width = std::max(1, height * kSurfaceWidth / kSurfaceHeight);
  }
  rect.X = (width - rect.Width) / 2;
  rect.Y = (height - rect.Height) / 2;
  return rect;
}

// The whole multiple a source of `source` pixels is first enlarged to (nearest neighbour)
// before it is smoothly reduced to `target` pixels: every source pixel then covers at
// least one whole target pixel, so no row or column is doubled unevenly.
inline int PrescaleFactor(int target, int source) {
  return std::max(1, (target + source - 1) / source);
}

// How a picture of `sourceWidth` x `sourceHeight` reaches the rectangle `rect`: `Whole` when
// the rectangle is a whole multiple of it on both axes (it is then enlarged by nearest
// neighbours alone, `Across` x `Down` times); otherwise it is first enlarged `Across` x `Down`
// times by nearest neighbours into an intermediate picture of at most `maxWidth` x
// `maxHeight` (0: no limit), which is then reduced smoothly to the rectangle.
struct Enlargement {
  int Across = 1;
  int Down = 1;
  bool Whole = false;
};

inline Enlargement EnlargementFor(const PresentRect& rect, int sourceWidth, int sourceHeight,
                                  int maxWidth = 0, int maxHeight = 0) {
  Enlargement enlargement;
  enlargement.Whole = rect.Width % sourceWidth == 0 && rect.Height % sourceHeight == 0;
  if (enlargement.Whole) {
    enlargement.Across = std::max(1, rect.Width / sourceWidth);
    enlargement.Down = std::max(1, rect.Height / sourceHeight);
    return enlargement;
  }
  enlargement.Across = PrescaleFactor(rect.Width, sourceWidth);
  enlargement.Down = PrescaleFactor(rect.Height, sourceHeight);
  if (maxWidth > 0)
    enlargement.Across = std::max(1, std::min(enlargement.Across, maxWidth / sourceWidth));
  if (maxHeight > 0)
    enlargement.Down = std::max(1, std::min(enlargement.Down, maxHeight / sourceHeight));
  return enlargement;
}

}  // namespace ballistics
