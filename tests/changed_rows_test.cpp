// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The picture's record of changed rows: every drawing that changes a row of the picture marks
// it, and marks little beyond the rows it touches, so a window that redraws only the marked
// rows shows exactly the whole picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/headless/headless_backend.h"

namespace ballistics {
namespace {

// The picture comes back as one byte per pixel in rows of kSurfaceWidth, the layout the tests rely
// on when they cut out row y at offset y * kSurfaceWidth.
std::vector<std::uint8_t> Rendered(const Picture& picture) {
  std::vector<std::uint8_t> out;
  picture.Render(out);
  return out;
}

// A graphics screen with something on it to change: a box, a line and a text row.
void DrawBackdrop(Display& display) {
  display.SetMode(GraphicsMode);
  display.FillBox(100, 100, 300, 200, 4);
  // This line also bounds the sky: the flood fill case below starts at (5, 5) and stops at its
  // colour 2.
  display.DrawLine(0, 479, 639, 300, 2);
  WriteAt(display, 3, 10, "backdrop");
}

// A range with Top above Bottom, such as 1 to 0, means the drawing may mark no row at all; the
// check that something changed is then left out.
struct MarkCase {
  std::string Name;
  DisplayMode Mode;
  std::function<void(Display&)> Draw;
  int Top, Bottom;  // the rows the drawing may mark
};

// Each case gets a fresh display and compares the rendered pixels before and after one drawing. A
// row that changed must be marked and a row outside Top to Bottom must not be, while an unchanged
// row inside the range may be either.
TEST(ChangedRows, EveryChangedRowIsMarkedAndNoRowOutsideTheDrawing) {
  const MarkCase cases[] = {
      {"pixel", GraphicsMode, [](Display& d) { d.SetPixel(5, 7, 14); }, 7, 7},
      {"shallow line", GraphicsMode, [](Display& d) { d.DrawLine(10, 50, 600, 70, 14); }, 50, 70},
      {"steep line upwards", GraphicsMode, [](Display& d) { d.DrawLine(20, 400, 30, 10, 14); }, 10,
       400},
      {"vertical line", GraphicsMode, [](Display& d) { d.DrawLine(640 - 1, 0, 639, 479, 1); }, 0,
       479},
      {"line clipped at the bottom", GraphicsMode,
       [](Display& d) { d.DrawLine(320, 470, 330, 900, 14); }, 470, 479},
      {"line wholly off the surface", GraphicsMode,
       [](Display& d) { d.DrawLine(-10, -10, -50, 300, 14); }, 1, 0},
      {"line to the pen", GraphicsMode,
       [](Display& d) {
         // The pixel leaves the pen at (200, 300), where the line then starts, so the range runs
         // from row 260 to 300.
         d.SetPixel(200, 300, 3);
         d.DrawLineTo(250, 260, 3);
       },
       260, 300},
      {"box clipped at the top", GraphicsMode, [](Display& d) { d.FillBox(50, -20, 80, 30, 9); }, 0,
       30},
      {"circle partly off the surface", GraphicsMode,
       [](Display& d) { d.DrawCircle(600, 20, 40, 13); }, 0, 60},
      {"shape", GraphicsMode,
       [](Display& d) {
         // The shape starts from this pixel: U20 climbs from row 240 to 220, and D5 comes back
         // down to 225, still inside the range.
         d.SetPixel(320, 240, 14);
         d.DrawShape("C14U20R30D5");
       },
       220, 240},
      {"flood fill inside the box", GraphicsMode,
       [](Display& d) {
         // The circle is the fill's border: radius 30 about row 150 gives rows 120 to 180.
         d.DrawCircle(200, 150, 30, 15);
         d.FloodFill(200, 150, 1, 15);
       },
       120, 180},
      {"flood fill of the sky", GraphicsMode, [](Display& d) { d.FloodFill(5, 5, 9, 2); }, 0, 479},
      {"block put with XOR", GraphicsMode,
       [](Display& d) {
         // The captured rows 100 to 120 are 21 rows, so a block put at 350 ends at 370. It comes
         // from the filled box, whose nonzero colour makes the XOR change pixels.
         BlockBuffer block(2000);
         d.CaptureBlock(100, 100, 140, 120, block);
         d.PutBlockXor(400, 350, block);
       },
       350, 370},
      {"text in the graphics mode", GraphicsMode, [](Display& d) { WriteAt(d, 10, 5, "Т"); }, 144,
       159},
      {"text scrolled up in the graphics mode", GraphicsMode,
       [](Display& d) {
         // Text row 29 covers pixel rows 448 to 463. Ending the line there scrolls rows 1 to 29,
         // so text row 30, from 464 on, must stay unmarked.
         d.Locate(29, 1);
         d.PrintLine("scrolls");
       },
       0, 463},
      {"cleared screen", GraphicsMode, [](Display& d) { d.ClearScreen(); }, 0, 479},
      {"text in the text mode", TextMode, [](Display& d) { WriteAt(d, 2, 70, "Баллистика"); }, 16,
       31},
      {"text wrapped onto the next row", TextMode,
       [](Display& d) {
         // Ten letters do not fit in the six columns left, so the text reaches row 6; text rows 5
         // and 6 are pixel rows 64 to 95.
         d.Locate(5, 75);
         d.PrintText("abcdefghij");
       },
       64, 95},
      {"text scrolled up in the text mode", TextMode,
       [](Display& d) {
         d.Locate(25, 1);
         d.PrintLine("last");
       },
       0, 399},  // the last row, then the scroll area
      {"change of mode", TextMode, [](Display& d) { d.SetMode(GraphicsMode); }, 0, 479},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.Name);
    HeadlessBackend backend;
    Display display(backend);
    DrawBackdrop(display);
    if (c.Mode == TextMode) {
      display.SetMode(TextMode);
      // Each row starts one column further right than the one above. With equal rows a scroll
      // would move text without changing most pixels, and the comparison would miss it.
      for (int row = 1; row <= 24; ++row) WriteAt(display, row, 1 + row, "text row");
    }
    const std::vector<std::uint8_t> before = Rendered(display.CurrentPicture());
    // The version is taken after the backdrop, so its marks do not count towards the drawing under
    // test.
    const std::uint64_t since = display.CurrentPicture().Version;
    c.Draw(display);
    const Picture& picture = display.CurrentPicture();
    const std::vector<std::uint8_t> after = Rendered(picture);
    // A change of mode changes the picture's height. All rows then count as changed, and the short
    // circuit below keeps std::equal from reading past the end of the smaller copy.
    const bool sameSize = before.size() == after.size();
    int changedRows = 0;
    for (int y = 0; y < picture.Height(); ++y) {
      const auto row = static_cast<std::ptrdiff_t>(y) * kSurfaceWidth;
      const bool changed =
          !sameSize || !std::equal(after.begin() + row, after.begin() + row + kSurfaceWidth,
                                   before.begin() + row);
      changedRows += changed ? 1 : 0;
      if (changed) {
        EXPECT_TRUE(picture.RowChangedSince(y, since)) << "row " << y << " unmarked";
      }
      if (y < c.Top || y > c.Bottom) {
        EXPECT_FALSE(picture.RowChangedSince(y, since)) << "row " << y << " marked";
      }
    }
    // Without this a drawing that did nothing would pass, as no changed row would be there to
    // check.
    if (c.Top <= c.Bottom) {
      EXPECT_GT(changedRows, 0) << "the drawing changed nothing";
    }
  }
}

TEST(ChangedRows, ReadingThePictureMarksNothing) {
  HeadlessBackend backend;
  Display display(backend);
  DrawBackdrop(display);
  const std::uint64_t since = display.CurrentPicture().Version;
  BlockBuffer block(2000);
  display.CaptureBlock(0, 0, 50, 50, block);
  (void)display.GetPixel(10, 10);
  display.Locate(4, 4);
  for (int y = 0; y < kSurfaceHeight; ++y) {
    EXPECT_FALSE(display.CurrentPicture().RowChangedSince(y, since)) << "row " << y;
  }
}

// A window that copies only the rows marked since the version it last showed, after each of
// a long run of random drawings, shows the whole picture every time.
TEST(ChangedRows, CopyingOnlyMarkedRowsKeepsAWholeCopyOfThePicture) {
  HeadlessBackend backend;
  Display display(backend);
  display.SetMode(GraphicsMode);
  std::uint32_t state = 12345;
  // Gives a number from 0 to range - 1, so range must be positive. The fixed seed repeats the same
  // run each time, and the shift drops the low bits, which repeat soonest in such a generator.
  auto next = [&state](int range) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(range));
  };
  std::vector<std::uint8_t> shown = Rendered(display.CurrentPicture());
  std::uint64_t shownVersion = display.CurrentPicture().Version;
  BlockBuffer block(4000);
  display.CaptureBlock(0, 0, 30, 30, block);
  for (int step = 0; step < 3000; ++step) {
    // x runs from -60 to 699 and y from -60 to 539, so some drawings start off the surface or
    // cross its edge.
    const float x = static_cast<float>(next(760) - 60);
    const float y = static_cast<float>(next(600) - 60);
    const int colour = next(16);
    // Text mode takes the default branch, which keeps the graphics drawings to the graphics mode.
    const int kind = display.Mode() == TextMode ? 7 : next(8);
    switch (kind) {
      case 0:
        display.SetPixel(x, y, colour);
        break;
      case 1:
        display.DrawLine(x, y, static_cast<float>(next(640)), static_cast<float>(next(480)),
                         colour);
        break;
      case 2:
        display.FillBox(x, y, x + static_cast<float>(next(80)), y + static_cast<float>(next(60)),
                        colour);
        break;
      case 3:
        display.DrawCircle(x, y, static_cast<float>(next(90)), colour);
        break;
      case 4:
        display.FloodFill(x, y, colour, next(16));
        break;
      case 5:
        // The block is 31 pixels square, so even at the largest position, (599, 439), it ends at
        // (629, 469) on the surface.
        display.PutBlockXor(static_cast<float>(next(600)), static_cast<float>(next(440)), block);
        break;
      case 6:
        WriteAt(display, 1 + next(30), 1 + next(70), "ab");
        break;
      default:
        if (next(20) == 0) display.SetMode(display.Mode() == TextMode ? GraphicsMode : TextMode);
        // The mode is asked again because the line above may have just switched it.
        if (display.Mode() == TextMode) WriteAt(display, 1 + next(25), 1 + next(70), "cd");
        break;
    }
    // Skipping leaves shown and shownVersion as they were, so the next copy must find the marks of
    // several steps, even across a switch to text and back, when the sizes match again.
    if (display.Mode() == TextMode && next(3) == 0) continue;  // some changes pile up
    const Picture& picture = display.CurrentPicture();
    const std::vector<std::uint8_t> now = Rendered(picture);
    if (shown.size() != now.size()) {
      shown = now;  // a mode change: the window shows a whole frame
    } else {
      for (int row = 0; row < picture.Height(); ++row) {
        if (!picture.RowChangedSince(row, shownVersion)) continue;
        const auto offset = static_cast<std::ptrdiff_t>(row) * kSurfaceWidth;
        std::copy(now.begin() + offset, now.begin() + offset + kSurfaceWidth,
                  shown.begin() + offset);
      }
    }
    // This moves on only after the copy, since the rows to copy are those marked since the older
    // version.
    shownVersion = picture.Version;
    // A changed row without a mark would still hold old pixels in shown and fail here, at the
    // first step that shows it.
    ASSERT_EQ(shown, now) << "after step " << step;
  }
}

}  // namespace
}  // namespace ballistics
