// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The plotting operations of the 640x480 surface: pixels, lines, boxes and circles. The
// pictures and the pixel-colour hit test depend on exactly which pixels each one touches.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "display/display.h"

namespace ballistics {

namespace {

constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kTop = 4;
constexpr int kBottom = 8;

int OutCode(std::int64_t x, std::int64_t y) {
  int code = 0;
  if (x < 0) code |= kLeft;
  if (x > kSurfaceWidth - 1) code |= kRight;
  if (y < 0) code |= kTop;
  if (y > kSurfaceHeight - 1) code |= kBottom;
  return code;
}

// numerator / denominator rounded to the nearest integer, halves away from zero.
std::int64_t DivideRoundingAway(std::int64_t numerator, std::int64_t denominator) {
  const bool negative = (numerator < 0) != (denominator < 0);
  const std::int64_t n = numerator < 0 ? -numerator : numerator;
  const std::int64_t d = denominator < 0 ? -denominator : denominator;
  const std::int64_t quotient = (2 * n + d) / (2 * d);
  return negative ? -quotient : quotient;
}

}  // namespace

int Display::EffectiveColour(int colour) {
  return colour >= 0 && colour <= 15 ? colour : kForegroundColour;
}

void Display::Plot(int x, int y, int colour) {
  if (x < 0 || x >= kSurfaceWidth || y < 0 || y >= kSurfaceHeight) return;
  picture_.Pixels[static_cast<std::size_t>(y) * kSurfaceWidth + x] =
      static_cast<std::uint8_t>(colour);
  Changed(y, y);
}

void Display::RasterLine(int x1In, int y1In, int x2In, int y2In, int colour) {
  // Clip: move an outside endpoint (the first one while it is outside) onto the first edge
  // its outcode names, in the order left, right, top, bottom, until both lie on the surface.
  std::int64_t x1 = x1In, y1 = y1In, x2 = x2In, y2 = y2In;
  int code1 = OutCode(x1, y1);
  int code2 = OutCode(x2, y2);
  // Every move lands on the segment between the two points, so a few rounds settle it; the
  // bound only guards against a rounding cycle.
  for (int round = 0; code1 | code2; ++round) {
    if ((code1 & code2) != 0 || round == 16) return;
    const bool first = code1 != 0;
    const int code = first ? code1 : code2;
    std::int64_t x = 0, y = 0;
    if (code & (kLeft | kRight)) {
      x = (code & kLeft) ? 0 : kSurfaceWidth - 1;
      y = y1 + DivideRoundingAway((y2 - y1) * (x - x1), x2 - x1);
    } else {
      y = (code & kTop) ? 0 : kSurfaceHeight - 1;
      x = x1 + DivideRoundingAway((x2 - x1) * (y - y1), y2 - y1);
    }
    if (first) {
      x1 = x, y1 = y, code1 = OutCode(x1, y1);
    } else {
      x2 = x, y2 = y, code2 = OutCode(x2, y2);
    }
  }

  // Rasterise from the left end, stepping when the error reaches a quarter pixel.
  if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
  int x = static_cast<int>(x1);
  int y = static_cast<int>(y1);
  const int dx = static_cast<int>(x2 - x1);
  const int dy = static_cast<int>(y2 > y1 ? y2 - y1 : y1 - y2);
  const int s = y2 >= y1 ? 1 : -1;
  const auto pixel = static_cast<std::uint8_t>(colour);
  std::uint8_t* const pixels = picture_.Pixels.data();
  MarkRows(static_cast<int>(std::min(y1, y2)), static_cast<int>(std::max(y1, y2)));
  if (dx == 0) {
    for (int i = 0; i <= dy; ++i, y += s) pixels[y * kSurfaceWidth + x] = pixel;
  } else if (dy < dx) {
    int e = 4 * dy - dx;
    for (int i = 0; i <= dx; ++i, ++x) {
      pixels[y * kSurfaceWidth + x] = pixel;
      if (e >= 0) {
        y += s;
        e += 4 * (dy - dx);
      } else {
        e += 4 * dy;
      }
    }
  } else {
    int e = 4 * dx - dy;
    for (int i = 0; i <= dy; ++i, y += s) {
      pixels[y * kSurfaceWidth + x] = pixel;
      if (e >= 0) {
        ++x;
        e += 4 * (dx - dy);
      } else {
        e += 4 * dx;
      }
    }
  }
  Changed();
}

void Display::SetPixel(float x, float y, int colour) {
  RequireGraphics();
  const int px = RoundHalfEven(x);
  const int py = RoundHalfEven(y);
  penColour_ = EffectiveColour(colour);
  SetPen(px, py);
  Plot(px, py, penColour_);
}

void Display::SetPixel(float x, float y) { SetPixel(x, y, kForegroundColour); }

void Display::DrawLine(float x1, float y1, float x2, float y2, int colour) {
  RequireGraphics();
  const int endX = RoundHalfEven(x2);
  const int endY = RoundHalfEven(y2);
  penColour_ = EffectiveColour(colour);
  RasterLine(RoundHalfEven(x1), RoundHalfEven(y1), endX, endY, penColour_);
  SetPen(endX, endY);
}

void Display::DrawLineTo(float x2, float y2, int colour) {
  RequireGraphics();
  const int endX = RoundHalfEven(x2);
  const int endY = RoundHalfEven(y2);
  penColour_ = EffectiveColour(colour);
  RasterLine(pen_.X, pen_.Y, endX, endY, penColour_);
  SetPen(endX, endY);
}

void Display::FillBox(float x1, float y1, float x2, float y2, int colour) {
  RequireGraphics();
  const int ax = RoundHalfEven(x1);
  const int ay = RoundHalfEven(y1);
  const int bx = RoundHalfEven(x2);
  const int by = RoundHalfEven(y2);
  penColour_ = EffectiveColour(colour);
  SetPen(bx, by);
  const int left = std::max(std::min(ax, bx), 0);
  const int right = std::min(std::max(ax, bx), kSurfaceWidth - 1);
  const int top = std::max(std::min(ay, by), 0);
  const int bottom = std::min(std::max(ay, by), kSurfaceHeight - 1);
  if (left > right || top > bottom) return;
  for (int y = top; y <= bottom; ++y) {
    std::memset(picture_.Pixels.data() + static_cast<std::size_t>(y) * kSurfaceWidth + left,
                penColour_, static_cast<std::size_t>(right - left) + 1);
  }
  Changed(top, bottom);
}

void Display::DrawCircle(float x, float y, float radius, int colour) {
  RequireGraphics();
  if (colour < -1 || radius < 0) throw DisplayError(kIllegalFunctionCall);
  const double rounded = std::nearbyint(static_cast<double>(radius));
  if (!(rounded <= 32767)) throw DisplayError(kOverflow);
  const int r = static_cast<int>(rounded);
  const int cx = RoundHalfEven(x);
  const int cy = RoundHalfEven(y);
  penColour_ = EffectiveColour(colour);
  SetPen(cx, cy);
  // Midpoint circle, equal radii on both axes; the eight octants are plotted at each step.
  int px = 0;
  int py = r;
  int d = 1 - r;
  for (;;) {
    Plot(cx + px, cy + py, penColour_);
    Plot(cx - px, cy + py, penColour_);
    Plot(cx + px, cy - py, penColour_);
    Plot(cx - px, cy - py, penColour_);
    Plot(cx + py, cy + px, penColour_);
    Plot(cx - py, cy + px, penColour_);
    Plot(cx + py, cy - px, penColour_);
    Plot(cx - py, cy - px, penColour_);
    if (px >= py) break;
    if (d >= 0) {
      d += 2 - 2 * py;
      --py;
    }
    d += 2 * px + 3;
    ++px;
  }
}

int Display::GetPixel(float x, float y) const {
  RequireGraphics();
  const int px = RoundHalfEven(x);
  const int py = RoundHalfEven(y);
  if (px < 0 || px >= kSurfaceWidth || py < 0 || py >= kSurfaceHeight) return -1;
  return picture_.Pixels[static_cast<std::size_t>(py) * kSurfaceWidth + px];
}

}  // namespace ballistics
