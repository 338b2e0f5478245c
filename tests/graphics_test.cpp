// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Pixels, lines, boxes, circles, pixel reads and image blocks on the 640x480 surface: the
// exact pixels each operation touches and what it leaves in the pen and its colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "display/display.h"
#include "display/headless/headless_backend.h"

namespace ballistics {
namespace {

using Point = std::pair<int, int>;
using PointSet = std::set<Point>;

// Each colour's name stands for its entry of the standard palette.
TEST(Colours, NamesAreTheirPaletteEntries) {
  // Each rgb value here appears once, so two names sharing an index would already fail the palette
  // comparison for one of them.
  const std::vector<std::pair<int, std::uint32_t>> named = {
      {Colour::Black, 0x000000},      {Colour::Blue, 0x0000AA},
      {Colour::Green, 0x00AA00},      {Colour::Cyan, 0x00AAAA},
      {Colour::Red, 0xAA0000},        {Colour::Magenta, 0xAA00AA},
      {Colour::Brown, 0xAA5500},      {Colour::LightGrey, 0xAAAAAA},
      {Colour::DarkGrey, 0x555555},   {Colour::LightBlue, 0x5555FF},
      {Colour::LightGreen, 0x55FF55}, {Colour::LightCyan, 0x55FFFF},
      {Colour::LightRed, 0xFF5555},   {Colour::LightMagenta, 0xFF55FF},
      {Colour::Yellow, 0xFFFF55},     {Colour::White, 0xFFFFFF}};
  std::set<int> indices;
  for (const auto& [index, rgb] : named) {
    // The lookup is bounds-checked, so an index outside the palette fails the test instead of
    // reading past its end.
    EXPECT_EQ(kPalette.at(static_cast<std::size_t>(index)), rgb) << index;
    indices.insert(index);
  }
  // Guards the table itself: a row dropped from it leaves fewer than sixteen indices.
  EXPECT_EQ(indices.size(), 16u);
}

// Every pixel that is not black.
PointSet Painted(const Display& display) {
  // Pixels are stored row by row, so (3, 1) is element 643 on a surface 640 wide. Anything drawn
  // in colour 0 is invisible here; tests that draw black must check it another way.
  PointSet points;
  const Picture& picture = display.CurrentPicture();
  for (int y = 0; y < kSurfaceHeight; ++y) {
    for (int x = 0; x < kSurfaceWidth; ++x) {
      if (picture.Pixels[y * kSurfaceWidth + x] != 0) points.insert({x, y});
    }
  }
  return points;
}

// Reads the stored picture directly, so the tests do not lean on GetPixel, which is under test
// itself. Nothing is range-checked: x = 640 would silently read column 0 of the next row, so
// callers must stay on the surface.
int PixelAt(const Display& display, int x, int y) {
  return display.CurrentPicture().Pixels[y * kSurfaceWidth + x];
}

// The defaults are what operations that place the pen are expected to leave, so most callers give
// only the position. The checks do not stop at the first mismatch, so a failure shows the whole
// pen.
void ExpectPen(const Display& display, int x, int y, int rx = 128, int ry = 128) {
  EXPECT_EQ(display.Pen().X, x);
  EXPECT_EQ(display.Pen().Y, y);
  EXPECT_EQ(display.Pen().Rx, rx);
  EXPECT_EQ(display.Pen().Ry, ry);
}

class GraphicsTest : public ::testing::Test {
 protected:
  // A new Display starts in TextMode, where drawing calls throw, so the switch must come before a
  // test body runs.
  GraphicsTest() { display.SetMode(GraphicsMode); }
  HeadlessBackend backend;
  // Built from the backend, so it must stay declared after it: members are constructed in
  // declaration order and destroyed in reverse.
  Display display{backend};
};

// --- Lines -------------------------------------------------------------------------------

struct LineCase {
  // The pixels are a set, so a case fixes which pixels are touched but not the order they are
  // plotted in.
  int x1, y1, x2, y2;
  PointSet pixels;
};
// Shown in test names and failure messages instead of the value's bytes.
void PrintTo(const LineCase& value, std::ostream* out) {
  *out << "(" << value.x1 << ", " << value.y1 << ") to (" << value.x2 << ", " << value.y2 << ")";
}

// GraphicsTest already brings in the googletest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class LineTest : public GraphicsTest, public ::testing::WithParamInterface<LineCase> {};

// Both directions must give the same set, so the early step cannot simply be taken from whichever
// endpoint comes first: walking (3, 1) to (0, 0) that way would give (2, 0), while the case
// expects (2, 1).
TEST_P(LineTest, TouchesExactlyItsPixelsInEitherDirection) {
  const LineCase& line = GetParam();
  display.DrawLine(line.x1, line.y1, line.x2, line.y2, 3);
  EXPECT_EQ(Painted(display), line.pixels);
  ExpectPen(display, line.x2, line.y2);

  // Without clearing, pixels left by the first line would hide any that the reverse line misses.
  display.ClearScreen();
  display.DrawLine(line.x2, line.y2, line.x1, line.y1, 3);
  EXPECT_EQ(Painted(display), line.pixels);
  ExpectPen(display, line.x1, line.y1);
}

// The step decision is taken at a quarter pixel, so shallow and steep lines step early.
INSTANTIATE_TEST_SUITE_P(
    Unclipped, LineTest,
    ::testing::Values(LineCase{0, 0, 3, 1, {{0, 0}, {1, 1}, {2, 1}, {3, 1}}},
                      LineCase{0, 0, 1, 3, {{0, 0}, {1, 1}, {1, 2}, {1, 3}}},
                      LineCase{0, 0, 5, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
                      LineCase{10, 10, 13, 9, {{10, 10}, {11, 9}, {12, 9}, {13, 9}}},
                      LineCase{2, 7, 5, 7, {{2, 7}, {3, 7}, {4, 7}, {5, 7}}},
                      LineCase{4, 2, 4, 5, {{4, 2}, {4, 3}, {4, 4}, {4, 5}}},
                      LineCase{0, 3, 3, 0, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
                      LineCase{7, 7, 7, 7, {{7, 7}}},
                      LineCase{-10,
                               5,
                               10,
                               5,
                               {{0, 5},
                                {1, 5},
                                {2, 5},
                                {3, 5},
                                {4, 5},
                                {5, 5},
                                {6, 5},
                                {7, 5},
                                {8, 5},
                                {9, 5},
                                {10, 5}}},
                      LineCase{630,
                               470,
                               650,
                               490,
                               {{630, 470},
                                {631, 471},
                                {632, 472},
                                {633, 473},
                                {634, 474},
                                {635, 475},
                                {636, 476},
                                {637, 477},
                                {638, 478},
                                {639, 479}}}));

TEST_F(GraphicsTest, ClippedLineIsTheLineFromItsClippedEnd) {
  // (-10,-20) is moved onto column 0 at row 0; (-4,-10) onto column 0 at row -2, then onto
  // row 0 at column 1; (700,250) onto column 639 at 300 - 19.5, which rounds to row 280.
  struct Case {
    int x1, y1, x2, y2, cx, cy;
  };
  // The first two cases have their outside end first, the third has it second; the sign of x1
  // tells them apart and selects the inside end for the reference line.
  for (const Case& c : {Case{-10, -20, 10, 20, 0, 0}, Case{-4, -10, 6, 10, 1, 0},
                        Case{600, 300, 700, 250, 639, 280}}) {
    SCOPED_TRACE(c.x1);
    display.ClearScreen();
    display.DrawLine(c.cx, c.cy, c.x1 < 0 ? c.x2 : c.x1, c.x1 < 0 ? c.y2 : c.y1, 3);
    // The reference comes from the drawing code itself, so this test shows only that clipping
    // picks the right end; the pixels of unclipped lines are pinned by LineTest.
    const PointSet expected = Painted(display);
    display.ClearScreen();
    display.DrawLine(c.x1, c.y1, c.x2, c.y2, 3);
    EXPECT_EQ(Painted(display), expected);
  }
}

// A cut that falls on a half makes the result depend on direction, unlike the LineTest cases, so
// each direction has its own expected pixels.
TEST_F(GraphicsTest, ClippingMovesTheFirstEndpointAndRoundsHalvesAwayFromZero) {
  // From (-1,0) the cut at column 0 is 0 + 1/2, rounded up to row 1; from (1,1) it is
  // 1 - 1/2, rounded down to row 0.
  display.DrawLine(-1, 0, 1, 1, 3);
  EXPECT_EQ(Painted(display), (PointSet{{0, 1}, {1, 1}}));
  display.ClearScreen();
  display.DrawLine(1, 1, -1, 0, 3);
  EXPECT_EQ(Painted(display), (PointSet{{0, 0}, {1, 1}}));
}

TEST_F(GraphicsTest, LineOffTheSurfaceDrawsNothingButMovesThePenAndSetsTheColour) {
  // Rows 3 to 400 are on the surface, so only the columns rule this line out. The pen still
  // receives the raw endpoint, not a clipped one.
  display.DrawLine(-20, 3, -5, 400, 12);
  EXPECT_TRUE(Painted(display).empty());
  ExpectPen(display, -5, 400);
  EXPECT_EQ(display.PenColour(), 12);
  display.DrawLine(700, -50, 100, -1, 2);  // above the top edge
  EXPECT_TRUE(Painted(display).empty());
  ExpectPen(display, 100, -1);
}

TEST_F(GraphicsTest, LineToStartsAtThePen) {
  // Places the pen and gives the start pixel colour 1, so reading 2 there later proves that the
  // line repaints its own first pixel.
  display.SetPixel(5, 5, 1);
  display.DrawLineTo(8, 6, 2);
  EXPECT_EQ(Painted(display), (PointSet{{5, 5}, {6, 6}, {7, 6}, {8, 6}}));
  EXPECT_EQ(PixelAt(display, 5, 5), 2);
  ExpectPen(display, 8, 6);
  EXPECT_EQ(display.PenColour(), 2);
}

// --- Colours, pixels and the pen ---------------------------------------------------------

TEST_F(GraphicsTest, ColourArgumentsAreForegroundForMinusOneAndClampedAbove15) {
  struct Case {
    int colour, drawn;
  };
  for (const Case& c :
       {Case{0, 0}, Case{7, 7}, Case{15, 15}, Case{-1, 15}, Case{16, 15}, Case{255, 15}}) {
    SCOPED_TRACE(c.colour);
    // Makes 4 the current colour, so a result of 15 for -1 cannot be the previous colour carried
    // over. For colour 0 the pixel check would pass with nothing drawn; the pen colour check
    // covers that case.
    display.SetPixel(1, 1, 4);
    display.DrawLine(10, 10, 12, 10, c.colour);
    EXPECT_EQ(PixelAt(display, 11, 10), c.drawn);
    EXPECT_EQ(display.PenColour(), c.drawn);
  }
}

// 100.5 goes to 100 but 101.5 to 102, and -0.5 goes to 0, which is on the surface. Line clipping
// rounds halves differently, away from zero, so the two roundings must not be merged.
TEST_F(GraphicsTest, SetPixelRoundsHalvesToEven) {
  display.SetPixel(100.5f, 101.5f, 1);
  EXPECT_EQ(Painted(display), (PointSet{{100, 102}}));
  EXPECT_EQ(PixelAt(display, 100, 102), 1);
  ExpectPen(display, 100, 102);
  display.SetPixel(-0.5f, 2.5f, 1);
  EXPECT_EQ(PixelAt(display, 0, 2), 1);
}

TEST_F(GraphicsTest, SetPixelWithoutColourPlotsWhite) {
  display.SetPixel(20, 20, 4);
  display.SetPixel(10, 10);
  EXPECT_EQ(PixelAt(display, 10, 10), 15);
  EXPECT_EQ(display.PenColour(), 15);
}

TEST_F(GraphicsTest, OffSurfacePointSetsThePenAndResetsItsRemainders) {
  display.SetPixel(100, 100, 3);
  display.DrawShape("ta30l3");  // leaves remainders (231, 0)
  // Stops the test if the remainder is not disturbed first, since the later check for 128 would
  // then prove nothing.
  ASSERT_EQ(display.Pen().Rx, 231);
  display.SetPixel(-7, 900, 5);
  ExpectPen(display, -7, 900);
  EXPECT_EQ(display.PenColour(), 5);
}

TEST_F(GraphicsTest, ClearingTheScreenResetsThePen) {
  // Position, colour and angle are all moved off their reset values first, so each check below can
  // fail.
  display.SetPixel(3, 4, 6);
  display.DrawShape("ta45");
  display.ClearScreen();
  ExpectPen(display, 320, 240);
  EXPECT_EQ(display.PenColour(), 15);
  EXPECT_EQ(display.TurnAngle(), 0);
  EXPECT_TRUE(Painted(display).empty());
}

TEST_F(GraphicsTest, DrawingBumpsThePictureVersion) {
  const auto before = display.CurrentPicture().Version;
  display.DrawLine(1, 1, 5, 5, 2);
  // Only growth is required, so one operation may raise the version by more than one.
  EXPECT_GT(display.CurrentPicture().Version, before);
}

// --- Boxes -------------------------------------------------------------------------------

TEST_F(GraphicsTest, FillBoxTakesCornersInAnyOrderAndClips) {
  // Columns 637 to 645 and rows -3 to 2 are cut to 637 to 639 and 0 to 2, nine pixels. The pen
  // ends on the second corner as given, not on a sorted or clipped one.
  display.FillBox(645, -3, 637, 2, 5);
  PointSet expected;
  for (int y = 0; y <= 2; ++y) {
    for (int x = 637; x <= 639; ++x) expected.insert({x, y});
  }
  EXPECT_EQ(Painted(display), expected);
  ExpectPen(display, 637, 2);
  EXPECT_EQ(display.PenColour(), 5);
}

TEST_F(GraphicsTest, FillBoxWhollyOffTheSurfaceDrawsNothing) {
  display.FillBox(-10, 5, -1, 50, 5);
  // Row 480 is the first below the surface, so this box misses it by a single row.
  display.FillBox(10, 480, 20, 600, 5);
  EXPECT_TRUE(Painted(display).empty());
  ExpectPen(display, 20, 600);
}

// --- Circles -----------------------------------------------------------------------------

// All eight reflections of the points of one octant, about (cx, cy).
PointSet Octants(int cx, int cy, const std::vector<Point>& octant) {
  // The set absorbs reflections that coincide: (0, 5) yields four points, (3, 4) yields eight.
  PointSet points;
  for (auto [x, y] : octant) {
    for (int sx : {-1, 1}) {
      for (int sy : {-1, 1}) {
        points.insert({cx + sx * x, cy + sy * y});
        points.insert({cx + sx * y, cy + sy * x});
      }
    }
  }
  return points;
}

struct CircleCase {
  float radius;
  std::vector<Point> octant;
};
// Shown in test names and failure messages instead of the value's bytes.
void PrintTo(const CircleCase& value, std::ostream* out) { *out << "radius " << value.radius; }

class CircleTest : public GraphicsTest, public ::testing::WithParamInterface<CircleCase> {};

TEST_P(CircleTest, PlotsTheMidpointOutline) {
  display.DrawCircle(100, 50, GetParam().radius, 4);
  EXPECT_EQ(Painted(display), Octants(100, 50, GetParam().octant));
  ExpectPen(display, 100, 50);
  EXPECT_EQ(display.PenColour(), 4);
}

// Radii round halves to even, so 0.5 draws the single centre pixel and 1.5 and 2.5 both draw the
// circle of radius 2.
INSTANTIATE_TEST_SUITE_P(Radii, CircleTest,
                         ::testing::Values(CircleCase{0, {{0, 0}}}, CircleCase{0.5f, {{0, 0}}},
                                           CircleCase{1, {{0, 1}}},
                                           CircleCase{1.5f, {{0, 2}, {1, 2}}},
                                           CircleCase{2.5f, {{0, 2}, {1, 2}}},
                                           CircleCase{5, {{0, 5}, {1, 5}, {2, 5}, {3, 4}}}));

TEST_F(GraphicsTest, CircleIsClippedPixelByPixel) {
  display.DrawCircle(0, 0, 5, 2);
  PointSet expected;
  for (const Point& p : Octants(0, 0, {{0, 5}, {1, 5}, {2, 5}, {3, 4}})) {
    // Eight pixels remain, from (0, 5) round to (5, 0). Points with a negative coordinate must be
    // dropped, not wrapped into a neighbouring row.
    if (p.first >= 0 && p.second >= 0) expected.insert(p);
  }
  EXPECT_EQ(Painted(display), expected);
}

TEST_F(GraphicsTest, CircleRejectsNegativeRadiusLowColourAndOverflow) {
  struct Case {
    float radius;
    int colour;
    const char* message;
  };
  // -0.25 would round to 0, a valid radius, so the sign must be tested before rounding. 32767.5
  // rounds to 32768, one past the largest accepted radius. Colour -2 is refused although -1 means
  // the foreground.
  for (const Case& c : {Case{-1, 4, kIllegalFunctionCall}, Case{-0.25f, 4, kIllegalFunctionCall},
                        Case{5, -2, kIllegalFunctionCall}, Case{32767.5f, 4, kOverflow},
                        Case{40000, 4, kOverflow}}) {
    SCOPED_TRACE(c.radius);
    try {
      display.DrawCircle(320, 240, c.radius, c.colour);
      ADD_FAILURE() << "accepted";
    } catch (const DisplayError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  // Refused calls must throw before plotting anything.
  EXPECT_TRUE(Painted(display).empty());
  display.DrawCircle(320, 240, 32767, -1);  // the largest radius is accepted
  EXPECT_EQ(display.PenColour(), 15);
}

// --- Pixel reads and image blocks --------------------------------------------------------

TEST_F(GraphicsTest, GetPixelReadsColoursAndMinusOneOffTheSurface) {
  display.SetPixel(639, 479, 9);
  display.SetPixel(0, 0, 3);
  // Drawn last and away from the points read below, so the closing checks show that reading moves
  // neither the pen nor its colour.
  display.SetPixel(50, 60, 2);
  EXPECT_EQ(display.GetPixel(639, 479), 9);
  EXPECT_EQ(display.GetPixel(0.4f, -0.5f), 3);
  EXPECT_EQ(display.GetPixel(1, 0), 0);
  // Off the surface the answer is -1, which stays distinct from 0, the black read just above.
  EXPECT_EQ(display.GetPixel(640, 0), -1);
  EXPECT_EQ(display.GetPixel(-1, 5), -1);
  EXPECT_EQ(display.GetPixel(5, 480), -1);
  ExpectPen(display, 50, 60);
  EXPECT_EQ(display.PenColour(), 2);
}

class BlockTest : public GraphicsTest {
 protected:
  // A 5x5 picture of colours 0..12 with its top-left at (10, 20).
  BlockTest() {
    for (int row = 0; row < 5; ++row) {
      for (int column = 0; column < 5; ++column) {
        // The colours run 0 to 12, then 0 to 11, so the pixel at row 2, column 3 is 0 again and
        // the last one, at (14, 24), is 11.
        display.SetPixel(10 + column, 20 + row, (row * 5 + column) % 13);
      }
    }
  }
};

TEST_F(BlockTest, CaptureStoresSizeAndPixelsFromAnyCorners) {
  BlockBuffer block(301);
  display.SetPixel(1, 1, 7);
  // The corners are given bottom-right first, yet the pixels must be stored from the top-left, row
  // by row. The pen goes to the second corner given, and the colour stays the 7 set above.
  display.CaptureBlock(14, 24, 10, 20, block);
  EXPECT_EQ(block.Width, 5);
  EXPECT_EQ(block.Height, 5);
  ASSERT_EQ(block.Pixels.size(), 25u);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(block.Pixels[i], i % 13) << i;
  ExpectPen(display, 10, 20);
  EXPECT_EQ(display.PenColour(), 7);
}

TEST_F(BlockTest, PutXorShowsTheBlockAndPuttingItTwiceRestores) {
  BlockBuffer block(301);
  display.CaptureBlock(10, 20, 14, 24, block);
  display.FillBox(200, 100, 204, 104, 6);
  // Leaves colour 6 in the two left columns and black in the other three. Over black the block
  // shows unchanged; over 6 it mixes, so block colour 1 gives 7.
  display.FillBox(202, 100, 204, 104, 0);
  const std::vector<std::uint8_t> before = display.CurrentPicture().Pixels;

  display.PutBlockXor(200, 100, block);
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 5; ++column) {
      const int under = column < 2 ? 6 : 0;
      EXPECT_EQ(PixelAt(display, 200 + column, 100 + row), under ^ ((row * 5 + column) % 13));
    }
  }
  ExpectPen(display, 200, 100);
  EXPECT_EQ(display.PenColour(), 0);

  // XOR with the same value twice cancels out, so the comparison covers the whole picture, not
  // just the block.
  display.PutBlockXor(200, 100, block);
  EXPECT_EQ(display.CurrentPicture().Pixels, before);
}

TEST_F(BlockTest, PutMustEndOnTheSurface) {
  BlockBuffer block(301);
  display.CaptureBlock(10, 20, 14, 24, block);
  // The exact fit: 635 + 4 is column 639 and 475 + 4 is row 479. One further in either direction
  // must be refused.
  display.PutBlockXor(635, 475, block);
  EXPECT_EQ(PixelAt(display, 639, 479), 24 % 13);
  const std::vector<std::uint8_t> before = display.CurrentPicture().Pixels;
  for (const Point& at : {Point{636, 100}, Point{100, 476}, Point{-1, 0}}) {
    SCOPED_TRACE(at.first);
    EXPECT_THROW(display.PutBlockXor(at.first, at.second, block), DisplayError);
  }
  // A refused put must not leave part of the block behind.
  EXPECT_EQ(display.CurrentPicture().Pixels, before);
  EXPECT_THROW(display.PutBlockXor(0, 0, BlockBuffer(301)), DisplayError);  // never captured
}

TEST_F(BlockTest, CaptureNeedsOneElementAndOnePerEightPixels) {
  BlockBuffer fits(5);  // 25 pixels: 1 + 4 elements
  display.CaptureBlock(10, 20, 14, 24, fits);
  EXPECT_EQ(fits.Width, 5);
  // One element short of the five needed, because 25 pixels round up to four groups of eight. The
  // width still being 0 afterwards shows that the refused capture did not record a size.
  BlockBuffer small(4);
  try {
    display.CaptureBlock(10, 20, 14, 24, small);
    ADD_FAILURE() << "accepted";
  } catch (const DisplayError& error) {
    EXPECT_STREQ(error.what(), kIllegalFunctionCall);
  }
  EXPECT_EQ(small.Width, 0);
  BlockBuffer wide(81);  // 640 pixels of one row: 1 + 80 elements
  display.CaptureBlock(0, 3, 639, 3, wide);
  EXPECT_EQ(wide.Width, 640);
  // 44 pixels fit easily in this buffer, so it is column 640, just off the surface, that makes the
  // capture fail.
  EXPECT_THROW(display.CaptureBlock(630, 0, 640, 3, wide), DisplayError);
}

// --- Mode --------------------------------------------------------------------------------

TEST(GraphicsModeTest, EveryGraphicsOperationNeedsGraphicsMode) {
  HeadlessBackend backend;
  Display display(backend);
  ASSERT_EQ(display.Mode(), TextMode);
  BlockBuffer block(301);
  const std::vector<std::function<void()>> operations = {
      [&] { display.SetPixel(1, 1, 2); },        [&] { display.SetPixel(1, 1); },
      [&] { display.DrawLine(0, 0, 5, 5, 2); },  [&] { display.DrawLineTo(5, 5, 2); },
      [&] { display.FillBox(0, 0, 5, 5, 2); },   [&] { display.DrawCircle(50, 50, 5, 2); },
      [&] { display.DrawShape("r5"); },          [&] { display.FloodFill(5, 5, 2, 4); },
      [&] { display.GetPixel(5, 5); },           [&] { display.CaptureBlock(0, 0, 4, 4, block); },
      [&] { display.PutBlockXor(0, 0, block); },
  };
  for (std::size_t i = 0; i < operations.size(); ++i) {
    SCOPED_TRACE(i);
    try {
      operations[i]();
      ADD_FAILURE() << "accepted in TextMode";
    } catch (const DisplayError& error) {
      EXPECT_STREQ(error.what(), kIllegalFunctionCall);
    }
  }
  // Refused operations must leave the pen at its starting point, the centre of the surface.
  ExpectPen(display, 320, 240);
}

}  // namespace
}  // namespace ballistics
