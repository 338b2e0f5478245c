// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The window's own scaler for presenting without a GPU: exact colours at whole scales, the
// sharp look (nearest neighbour to a whole multiple, then a linear reduction) at fractional
// ones, and rows rescaled after a change that match a whole frame scaled afresh.
#include "display/sdl/frame_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "display/output/layout.h"
#include "display/output/pixels.h"
#include "display/picture.h"

namespace ballistics::sdl {
namespace {

std::array<std::uint32_t, 16> Palette() { return kArgbPalette; }

// A picture of random indices, with runs so that edges and flat areas both occur.
std::vector<std::uint8_t> RandomIndices(int width, int height, std::uint32_t seed) {
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * height);
  std::uint8_t colour = 0;
  for (auto& index : indices) {
    seed = seed * 1664525u + 1013904223u;
    if ((seed >> 28) < 3) colour = static_cast<std::uint8_t>((seed >> 12) & 15);
    index = colour;
  }
  return indices;
}

struct Image {
  int Width = 0;
  int Height = 0;
  int Pitch = 0;  // in pixels; wider than Width, to catch writes past a row
  std::vector<std::uint32_t> Pixels;
  Image(int width, int height)
      : Width(width),
        Height(height),
        Pitch(width + 3),
        Pixels(static_cast<std::size_t>(Pitch) * height, 0xDEADBEEFu) {}
  std::uint8_t* Bytes() { return reinterpret_cast<std::uint8_t*>(Pixels.data()); }
  int PitchBytes() const { return Pitch * 4; }
  std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Pitch + x]; }
};

Image ScaleWhole(FrameScaler& scaler, const std::vector<std::uint8_t>& indices, int width,
                 int height) {
  Image image(width, height);
  scaler.ScaleRows(indices.data(), Palette(), image.Bytes(), image.PitchBytes(), 0, height - 1);
  return image;
}

// The reference: the source enlarged by whole factors into a prescaled picture, which a
// texture unit then samples linearly at each target pixel's centre, clamped at the edges.
double Reference(const std::vector<std::uint8_t>& indices, int sourceWidth, int sourceHeight,
                 int targetWidth, int targetHeight, int x, int y, int shift) {
  const int kx = PrescaleFactor(targetWidth, sourceWidth);
  const int ky = PrescaleFactor(targetHeight, sourceHeight);
  const int pw = sourceWidth * kx;
  const int ph = sourceHeight * ky;
  auto prescaled = [&](int px, int py) {
    const std::uint8_t index = indices[static_cast<std::size_t>(py / ky) * sourceWidth +
                                       static_cast<std::size_t>(px / kx)];
    return static_cast<double>((kPalette[index] >> shift) & 0xFF);
  };
  const double u = std::clamp((x + 0.5) * pw / targetWidth - 0.5, 0.0, pw - 1.0);
  const double v = std::clamp((y + 0.5) * ph / targetHeight - 0.5, 0.0, ph - 1.0);
  const int u0 = static_cast<int>(u);
  const int v0 = static_cast<int>(v);
  const int u1 = std::min(u0 + 1, pw - 1);
  const int v1 = std::min(v0 + 1, ph - 1);
  const double fu = u - u0;
  const double fv = v - v0;
  return (prescaled(u0, v0) * (1 - fu) + prescaled(u1, v0) * fu) * (1 - fv) +
         (prescaled(u0, v1) * (1 - fu) + prescaled(u1, v1) * fu) * fv;
}

struct ScaleCase {
  int SourceHeight, TargetWidth, TargetHeight;
};

TEST(FrameScaler, WholeScalesShowEverySourcePixelAsASquareOfItsExactColour) {
  const ScaleCase cases[] = {
      {480, 640, 480}, {480, 1280, 960}, {480, 1920, 1440}, {400, 1280, 800}};
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.TargetWidth << "x" << c.TargetHeight);
    const auto indices = RandomIndices(kSurfaceWidth, c.SourceHeight, 7);
    FrameScaler scaler;
    scaler.Configure(kSurfaceWidth, c.SourceHeight, c.TargetWidth, c.TargetHeight);
    const Image image = ScaleWhole(scaler, indices, c.TargetWidth, c.TargetHeight);
    const int kx = c.TargetWidth / kSurfaceWidth;
    const int ky = c.TargetHeight / c.SourceHeight;
    int wrong = 0;
    for (int y = 0; y < c.TargetHeight; ++y) {
      for (int x = 0; x < image.Pitch; ++x) {
        const std::uint32_t expected =
            x < c.TargetWidth
                ? 0xFF000000u | kPalette[indices[static_cast<std::size_t>(y / ky) * kSurfaceWidth +
                                                 static_cast<std::size_t>(x / kx)]]
                : 0xDEADBEEFu;  // past the row: untouched
        wrong += image.At(x, y) != expected ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(FrameScaler, FractionalScalesSampleTheWholeMultipleLinearly) {
  const ScaleCase cases[] = {
      {400, 1280, 960},                   // the text screen in a 2x window: 2.4 rows a row
      {400, 1024, 768},                   // the text screen on a 1366x768 laptop screen
      {480, 933, 700},  {480, 500, 375},  // smaller than the picture
      {480, 1024, 768},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.SourceHeight << " rows to " << c.TargetWidth << "x" << c.TargetHeight);
    const auto indices = RandomIndices(kSurfaceWidth, c.SourceHeight, 11);
    FrameScaler scaler;
    scaler.Configure(kSurfaceWidth, c.SourceHeight, c.TargetWidth, c.TargetHeight);
    const Image image = ScaleWhole(scaler, indices, c.TargetWidth, c.TargetHeight);
    int off = 0;
    double worst = 0;
    for (int y = 0; y < c.TargetHeight; ++y) {
      for (int x = 0; x < c.TargetWidth; ++x) {
        for (const int shift : {0, 8, 16}) {
          const double expected = Reference(indices, kSurfaceWidth, c.SourceHeight, c.TargetWidth,
                                            c.TargetHeight, x, y, shift);
          const double difference =
              std::abs(static_cast<double>((image.At(x, y) >> shift) & 0xFF) - expected);
          worst = std::max(worst, difference);
          off += difference > 2 ? 1 : 0;  // 8-bit weights against exact arithmetic
        }
      }
      EXPECT_EQ(image.At(c.TargetWidth, y), 0xDEADBEEFu) << "row " << y;
    }
    EXPECT_EQ(off, 0) << "worst difference " << worst;
  }
}

// After source rows change, rescaling only the target rows TargetRows names gives the frame a
// whole rescale would.
TEST(FrameScaler, RowsRescaledAfterAChangeMatchAWholeRescale) {
  struct BandCase {
    ScaleCase Scale;
    int Top, Bottom;
  };
  const BandCase cases[] = {
      {{480, 1280, 960}, 100, 130}, {{480, 1280, 960}, 0, 0},    {{480, 1280, 960}, 479, 479},
      {{400, 1280, 960}, 17, 17},   {{400, 1280, 960}, 0, 399},  {{480, 933, 700}, 200, 201},
      {{480, 500, 375}, 5, 9},      {{480, 500, 375}, 478, 479},
  };
  for (const BandCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Scale.TargetWidth << "x" << c.Scale.TargetHeight
                                    << " rows " << c.Top << ".." << c.Bottom);
    auto indices = RandomIndices(kSurfaceWidth, c.Scale.SourceHeight, 3);
    FrameScaler scaler;
    scaler.Configure(kSurfaceWidth, c.Scale.SourceHeight, c.Scale.TargetWidth,
                     c.Scale.TargetHeight);
    Image shown = ScaleWhole(scaler, indices, c.Scale.TargetWidth, c.Scale.TargetHeight);
    const auto changed = RandomIndices(kSurfaceWidth, c.Bottom - c.Top + 1, 99);
    std::copy(changed.begin(), changed.end(),
              indices.begin() + static_cast<std::ptrdiff_t>(c.Top) * kSurfaceWidth);
    int first = 0;
    int last = 0;
    scaler.TargetRows(c.Top, c.Bottom, first, last);
    ASSERT_LE(first, last);
    scaler.ScaleRows(indices.data(), Palette(), shown.Bytes(), shown.PitchBytes(), first, last);
    const Image fresh = ScaleWhole(scaler, indices, c.Scale.TargetWidth, c.Scale.TargetHeight);
    EXPECT_TRUE(shown.Pixels == fresh.Pixels);
    // Rows outside the band are left alone: a change of other rows would not show in them.
    EXPECT_TRUE(first > 0 || c.Top == 0);
    EXPECT_TRUE(last < c.Scale.TargetHeight - 1 || c.Bottom == c.Scale.SourceHeight - 1);
  }
}

// At a whole scale only the pixels that differ from what the window shows are written; the
// window then shows the new picture, and the columns reported are exactly those that changed.
TEST(FrameScaler, ChangedPixelsAloneBringTheWindowUpToDate) {
  for (const ScaleCase& c : {ScaleCase{480, 640, 480}, ScaleCase{480, 1280, 960},
                             ScaleCase{400, 1280, 800}, ScaleCase{480, 1920, 1440}}) {
    SCOPED_TRACE(testing::Message() << c.TargetWidth << "x" << c.TargetHeight);
    auto indices = RandomIndices(kSurfaceWidth, c.SourceHeight, 5);
    FrameScaler scaler;
    scaler.Configure(kSurfaceWidth, c.SourceHeight, c.TargetWidth, c.TargetHeight);
    ASSERT_TRUE(scaler.Whole());
    Image shown = ScaleWhole(scaler, indices, c.TargetWidth, c.TargetHeight);
    std::vector<std::uint8_t> shownIndices = indices;
    // A ring's two arcs on row 40, a lone pixel at the right edge of row 41, row 42 as it was.
    const int w = kSurfaceWidth;
    indices[40 * w + 100] ^= 1;
    indices[40 * w + 530] ^= 4;
    indices[41 * w + 639] ^= 15;
    const int expected[][3] = {{40, 100, 530}, {41, 639, 639}, {42, -1, -1}};
    for (const auto& row : expected) {
      int left = w;
      int right = -1;
      const bool changed =
          scaler.UpdateChangedPixels(indices.data(), shownIndices.data(), Palette(), shown.Bytes(),
                                     shown.PitchBytes(), row[0], left, right);
      EXPECT_EQ(changed, row[1] >= 0) << "row " << row[0];
      if (changed) {
        EXPECT_EQ(left, row[1]) << "row " << row[0];
        EXPECT_EQ(right, row[2]) << "row " << row[0];
      }
    }
    EXPECT_TRUE(shownIndices == indices);
    const Image fresh = ScaleWhole(scaler, indices, c.TargetWidth, c.TargetHeight);
    EXPECT_TRUE(shown.Pixels == fresh.Pixels);
  }
}

}  // namespace
}  // namespace ballistics::sdl
