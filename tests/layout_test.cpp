// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window and the page show the picture, for the window and screen sizes that matter.
#include "display/output/layout.h"

#include <gtest/gtest.h>

namespace ballistics {
namespace {

struct FitCase {
  int Width, Height;  // the window's pixels
  PresentRect Expected;
};

TEST(Layout, PictureIsCentredWholeScaledWhereTheWindowAllowsElseSharpToTheFullFrame) {
  const FitCase cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1280, 960, {0, 0, 1280, 960}},
      {1280, 1024, {0, 32, 1280, 960}},      // fullscreen on a 5:4 screen
      {1920, 1080, {320, 60, 1280, 960}},    // 2x keeps 89 % of the fit
      {3840, 2160, {640, 120, 2560, 1920}},  // 4x
      {1366, 768, {171, 0, 1024, 768}},      // 1x would waste most of a laptop screen
      {1920, 1200, {160, 0, 1600, 1200}},    // 2x would keep only 80 %
      {1300, 700, {183, 0, 933, 700}},
      {500, 500, {0, 62, 500, 375}},       // smaller than the picture
      {2560, 1440, {320, 0, 1920, 1440}},  // 3x
  };
  for (const FitCase& c : cases) {
    const PresentRect rect = FitPicture(c.Width, c.Height);
    EXPECT_EQ(rect.X, c.Expected.X) << c.Width << "x" << c.Height;
    EXPECT_EQ(rect.Y, c.Expected.Y) << c.Width << "x" << c.Height;
    EXPECT_EQ(rect.Width, c.Expected.Width) << c.Width << "x" << c.Height;
    EXPECT_EQ(rect.Height, c.Expected.Height) << c.Width << "x" << c.Height;
  }
}

TEST(Layout, PrescaleCoversEveryTargetPixelWithWholeSourcePixels) {
  EXPECT_EQ(PrescaleFactor(960, 400), 3);  // text screen at 2x: 2.4 rows per row
  EXPECT_EQ(PrescaleFactor(768, 400), 2);  // 1.92
  EXPECT_EQ(PrescaleFactor(1024, 640), 2);
  EXPECT_EQ(PrescaleFactor(1280, 640), 2);  // exact: no smoothing needed
  EXPECT_EQ(PrescaleFactor(480, 480), 1);
  EXPECT_EQ(PrescaleFactor(375, 480), 1);  // reduced: smoothing only
}

TEST(Layout, StartingScaleIsTheLargestWholeOneThatFitsAtLeastOne) {
  EXPECT_EQ(WholeScaleWithin(1366, 728), 1);
  EXPECT_EQ(WholeScaleWithin(1920, 1040), 2);
  EXPECT_EQ(WholeScaleWithin(2560, 1400), 2);
  EXPECT_EQ(WholeScaleWithin(3840, 2120), 4);
  EXPECT_EQ(WholeScaleWithin(600, 400), 1);
}

struct EnlargementCase {
  PresentRect Rect;
  int SourceHeight;
  int MaxSide;  // 0: no limit
  Enlargement Expected;
};

TEST(Layout, WholeMultiplesAreEnlargedAloneElseFirstByWholeFactorsWithinTheLimit) {
  const EnlargementCase cases[] = {
      {{0, 0, 640, 480}, 480, 0, {1, 1, true}},
      {{0, 0, 1280, 960}, 480, 0, {2, 2, true}},
      {{0, 0, 1280, 960}, 400, 0, {2, 3, false}},  // the text screen in a 2x frame
      {{0, 0, 640, 480}, 400, 0, {1, 2, false}},
      {{0, 0, 1024, 768}, 480, 0, {2, 2, false}},
      {{0, 0, 933, 700}, 480, 0, {2, 2, false}},
      {{0, 0, 500, 375}, 480, 0, {1, 1, false}},  // reduced: smoothing only
      {{0, 0, 7000, 5250}, 480, 0, {11, 11, false}},
      {{0, 0, 7000, 5250}, 480, 4096, {6, 8, false}},   // within the limit
      {{0, 0, 7680, 5760}, 480, 4096, {12, 12, true}},  // a whole multiple needs no backing
  };
  for (const EnlargementCase& c : cases) {
    const Enlargement e = EnlargementFor(c.Rect, 640, c.SourceHeight, c.MaxSide, c.MaxSide);
    EXPECT_EQ(e.Across, c.Expected.Across) << c.Rect.Width << "x" << c.Rect.Height;
    EXPECT_EQ(e.Down, c.Expected.Down) << c.Rect.Width << "x" << c.Rect.Height;
    EXPECT_EQ(e.Whole, c.Expected.Whole) << c.Rect.Width << "x" << c.Rect.Height;
  }
}

}  // namespace
}  // namespace ballistics
