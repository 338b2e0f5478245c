// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The flood fill: the regions it paints, what it leaves in the pen and its colour, and the
// places where its queue rules stop short of the whole 4-connected region.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <ostream>
#include <vector>

#include "display/display.h"
#include "display/headless/headless_backend.h"

namespace ballistics {
namespace {

class FloodFillTest : public ::testing::Test {
 protected:
  FloodFillTest() {
    display.SetMode(GraphicsMode);
    expected.SetMode(GraphicsMode);
  }
  int At(int x, int y) const { return display.CurrentPicture().Pixels[y * kSurfaceWidth + x]; }
  const std::vector<std::uint8_t>& Pixels() const { return display.CurrentPicture().Pixels; }
  const std::vector<std::uint8_t>& Expected() const { return expected.CurrentPicture().Pixels; }

  // The whole 4-connected region of the seed through non-border pixels, painted.
  std::vector<std::uint8_t> ConnectedFill(int x, int y, int paint, int border) const {
    std::vector<std::uint8_t> pixels = Pixels();
    auto index = [](int px, int py) { return py * kSurfaceWidth + px; };
    std::vector<bool> seen(pixels.size(), false);
    std::deque<std::pair<int, int>> pending{{x, y}};
    seen[index(x, y)] = true;
    while (!pending.empty()) {
      const auto [px, py] = pending.front();
      pending.pop_front();
      pixels[index(px, py)] = static_cast<std::uint8_t>(paint);
      for (const auto& [nx, ny] : {std::pair{px + 1, py}, std::pair{px - 1, py},
                                   std::pair{px, py + 1}, std::pair{px, py - 1}}) {
        if (nx < 0 || nx >= kSurfaceWidth || ny < 0 || ny >= kSurfaceHeight) continue;
        if (seen[index(nx, ny)] || Pixels()[index(nx, ny)] == border) continue;
        seen[index(nx, ny)] = true;
        pending.push_back({nx, ny});
      }
    }
    return pixels;
  }

  HeadlessBackend backend;
  Display display{backend};
  Display expected{backend};
};

TEST_F(FloodFillTest, StatementPanelBandBecomesYellowAndItsInsideStaysBlack) {
  auto frame = [](Display& d) {
    d.DrawLine(100, 100, 540, 100, 6);
    d.DrawLine(100, 100, 100, 300, 6);
    d.DrawLine(540, 100, 540, 300, 6);
    d.DrawLine(100, 300, 540, 300, 6);
    d.DrawLine(103, 103, 537, 103, 6);
    d.DrawLine(103, 103, 103, 297, 6);
    d.DrawLine(537, 103, 537, 297, 6);
    d.DrawLine(103, 297, 537, 297, 6);
  };
  frame(display);
  display.FloodFill(102, 102, 14, 6);

  expected.FillBox(101, 101, 539, 299, 14);
  expected.FillBox(104, 104, 536, 296, 0);
  frame(expected);
  EXPECT_EQ(Pixels(), Expected());
  EXPECT_EQ(display.Pen().X, 102);
  EXPECT_EQ(display.Pen().Y, 102);
  EXPECT_EQ(display.PenColour(), 14);
}

TEST_F(FloodFillTest, FillInsideAClosedCircleFillsTheDisc) {
  display.DrawCircle(320, 240, 50, 4);
  display.FloodFill(320, 240, 4, 4);
  // Each row of the disc runs from the outline's leftmost to its rightmost pixel.
  expected.DrawCircle(320, 240, 50, 4);
  for (int y = 190; y <= 290; ++y) {
    int left = kSurfaceWidth, right = -1;
    for (int x = 0; x < kSurfaceWidth; ++x) {
      if (expected.GetPixel(x, y) == 4) left = std::min(left, x), right = std::max(right, x);
    }
    ASSERT_LE(left, right) << y;
    expected.FillBox(left, y, right, y, 4);
  }
  EXPECT_EQ(Pixels(), Expected());
}

TEST_F(FloodFillTest, SeedOnTheBorderPaintsNothingButSetsPenAndColour) {
  display.SetPixel(10, 10, 4);
  display.SetPixel(0, 0, 1);
  const std::vector<std::uint8_t> before = Pixels();
  display.FloodFill(10, 10, 2, 4);
  EXPECT_EQ(Pixels(), before);
  EXPECT_EQ(display.Pen().X, 10);
  EXPECT_EQ(display.Pen().Y, 10);
  EXPECT_EQ(display.PenColour(), 2);
  display.FloodFill(0, 0, 1, -1);  // border -1 is the paint colour itself
  EXPECT_EQ(Pixels(), before);
}

TEST_F(FloodFillTest, SeedOffTheSurfaceMovesOnlyThePen) {
  display.SetPixel(300, 300, 3);
  display.DrawShape("ta30l3");  // remainders other than 128
  display.FloodFill(-1, 5, 2, 4);
  EXPECT_EQ(display.Pen().X, -1);
  EXPECT_EQ(display.Pen().Y, 5);
  EXPECT_EQ(display.Pen().Rx, 128);
  EXPECT_EQ(display.Pen().Ry, 128);
  EXPECT_EQ(display.PenColour(), 3);
  EXPECT_EQ(At(0, 5), 0);
}

TEST_F(FloodFillTest, EmptySurfaceIsFilledWhole) {
  display.FloodFill(320.4f, 239.5f, -1, 4);
  EXPECT_EQ(Pixels(), std::vector<std::uint8_t>(Pixels().size(), 15));
  EXPECT_EQ(display.Pen().Y, 240);
}

TEST_F(FloodFillTest, RegionAlreadyOfPaintColourIsLeftAlone) {
  display.FillBox(50, 50, 90, 90, 4);
  display.FillBox(51, 51, 89, 89, 2);
  display.SetPixel(70, 70, 9);  // a spot of another colour, connected but not reached
  const std::vector<std::uint8_t> before = Pixels();
  // The seed's run is already all colour 2, so neither of its neighbour rows is explored.
  display.FloodFill(60, 60, 2, 4);
  EXPECT_EQ(Pixels(), before);
}

TEST_F(FloodFillTest, RowAlreadyOfPaintColourStopsTheFill) {
  // Row 200 is all paint colour: the fill from above paints it "unchanged" and goes no
  // further, although no border pixel lies between the halves.
  display.FillBox(0, 200, 639, 200, 2);
  display.FloodFill(10, 100, 2, 4);
  expected.FillBox(0, 0, 639, 200, 2);
  EXPECT_EQ(Pixels(), Expected());
}

TEST_F(FloodFillTest, ShapesNeedingTurnsBackAreFilledLikeTheConnectedRegion) {
  // A box holding a serpentine of vertical walls, a comb of horizontal walls, a slanted
  // wall and a ring: the fill has to turn back around run ends both ways.
  display.FillBox(150, 80, 450, 400, 4);
  display.FillBox(151, 81, 449, 399, 0);
  for (int x = 160; x < 300; x += 10) {
    if ((x / 10) % 2 == 0) {
      display.DrawLine(x, 81, x, 190, 4);
    } else {
      display.DrawLine(x, 100, x, 200, 4);
    }
  }
  display.DrawLine(150, 200, 300, 200, 4);
  for (int y = 210; y < 390; y += 8) {
    if ((y / 8) % 2 == 0) {
      display.DrawLine(151, y, 280, y, 4);
    } else {
      display.DrawLine(170, y, 300, y, 4);
    }
  }
  display.DrawLine(300, 81, 300, 399, 4);
  display.DrawLine(300, 150, 300, 152, 0);  // a gap into the right part
  display.DrawLine(300, 300, 449, 120, 4);
  display.DrawCircle(390, 320, 30, 4);
  display.DrawLine(320, 90, 440, 110, 4);

  const std::vector<std::uint8_t> connected = ConnectedFill(155, 90, 13, 4);
  display.FloodFill(155, 90, 13, 4);
  EXPECT_EQ(Pixels(), connected);
}

struct EdgeCase {
  int shift;  // how far left of the surface's right edge the pocket stands
  bool pocketPainted;
};
// Shown in test names and failure messages instead of the value's bytes.
void PrintTo(const EdgeCase& value, std::ostream* out) {
  *out << "pocket " << value.shift << " from the right edge";
}

class FloodFillEdgeTest : public FloodFillTest, public ::testing::WithParamInterface<EdgeCase> {};

// Everything is border but a seed on row 100, a one-pixel pocket on row 100 at the right
// end, and the row below both:
//   row 100:  o##P
//   row 101:  oooo
// The run on row 101 reaches three columns past the seed's run, so the fill turns back to
// row 100 over those columns, skipping the first of them. When that run ends at the edge
// of the surface the entry starts one column earlier and so stops short of the pocket.
TEST_P(FloodFillEdgeTest, TurnBackPastARunEnd) {
  const int left = 636 - GetParam().shift;
  display.FillBox(0, 0, 639, 479, 4);
  display.SetPixel(left, 100, 0);
  display.SetPixel(left + 3, 100, 0);
  display.FillBox(left, 101, left + 3, 101, 0);
  display.FloodFill(left, 100, 2, 4);

  EXPECT_EQ(At(left, 100), 2);
  EXPECT_EQ(At(left + 3, 100), GetParam().pocketPainted ? 2 : 0);
  for (int x = left; x <= left + 3; ++x) EXPECT_EQ(At(x, 101), 2) << x;
  int painted = 0;
  for (std::uint8_t pixel : Pixels()) painted += pixel == 2;
  EXPECT_EQ(painted, GetParam().pocketPainted ? 6 : 5);
}

INSTANTIATE_TEST_SUITE_P(Pockets, FloodFillEdgeTest,
                         ::testing::Values(EdgeCase{0, false}, EdgeCase{1, true},
                                           EdgeCase{100, true}));

TEST_F(FloodFillTest, RunsAreBoundedByTheSurfaceEdges) {
  display.DrawLine(0, 10, 639, 10, 4);
  display.DrawLine(0, 20, 639, 20, 4);
  display.FloodFill(0, 15, 5, 4);
  expected.FillBox(0, 11, 639, 19, 5);
  expected.DrawLine(0, 10, 639, 10, 4);
  expected.DrawLine(0, 20, 639, 20, 4);
  EXPECT_EQ(Pixels(), Expected());
}

}  // namespace
}  // namespace ballistics
