// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The flood fill on arbitrary pictures and seeds.
//
// Input: a background colour, the paint and border colours (signed bytes, so -1 and the
// clamped values occur), the seed (16-bit x and y), then up to 48 drawing operations of 9
// bytes (kind and colour, two points) that build the picture: boxes, lines, circles, dots.
//
// Checks: the only rejection is DisplayError "Out of memory" (the pending queue is bounded);
// border pixels keep their colour; every run of non-border pixels (a row's stretch between
// border pixels or the edge) either keeps its pixels or is wholly the paint colour, and only
// runs 4-connected to the seed through non-border pixels change; the seed's run is painted;
// nothing changes when the seed is off the surface or on a border pixel; the pen ends on the
// seed, and PenColour is the paint colour unless the seed is off the surface.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "display/display.h"
#include "fuzz_support.h"

namespace ballistics::fuzz {
namespace {

int Effective(int colour) { return colour >= 0 && colour <= 15 ? colour : 15; }

// Coordinates mostly on the surface, some a little beyond each edge.
int AcrossX(std::uint16_t raw) { return raw % 720 - 40; }
int AcrossY(std::uint16_t raw) { return raw % 560 - 40; }

void DrawPicture(Display& display, FuzzInput& input) {
  for (int op = 0; op < 48 && !input.Empty(); ++op) {
    const std::uint8_t kind = input.Byte();
    const int colour = kind >> 4;
    const int x1 = AcrossX(input.Word()), y1 = AcrossY(input.Word());
    const std::uint16_t rawX2 = input.Word(), rawY2 = input.Word();
    const int x2 = AcrossX(rawX2), y2 = AcrossY(rawY2);
    switch (kind & 3) {
      case 0:
        display.FillBox(x1, y1, x2, y2, colour);
        break;
      case 1:
        display.DrawLine(x1, y1, x2, y2, colour);
        break;
      case 2:
        display.DrawCircle(x1, y1, rawX2 % 400, colour);
        break;
      default:
        display.SetPixel(x1, y1, colour);
        break;
    }
  }
}

std::string Where(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// The runs of non-border pixels of a picture, joined into 4-connected groups: two runs of
// neighbouring rows touch when their columns overlap.
class Runs {
 public:
  struct Run {
    int First, Last;
  };

  FUZZ_CHECKER void Find(const std::uint8_t* pixels, std::uint8_t border) {
    runs_.clear();
    rowStart_.assign(kSurfaceHeight + 1, 0);
    for (int y = 0; y < kSurfaceHeight; ++y) {
      rowStart_[y] = runs_.size();
      const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * kSurfaceWidth;
      int x = 0;
      while (x < kSurfaceWidth) {
        while (x < kSurfaceWidth && row[x] == border) ++x;
        if (x == kSurfaceWidth) break;
        const void* stop =
            std::memchr(row + x, border, static_cast<std::size_t>(kSurfaceWidth - x));
        const int end =
            stop ? static_cast<int>(static_cast<const std::uint8_t*>(stop) - row) : kSurfaceWidth;
        runs_.push_back({x, end - 1});
        x = end;
      }
    }
    rowStart_[kSurfaceHeight] = runs_.size();
    group_.resize(runs_.size());
    std::iota(group_.begin(), group_.end(), std::size_t{0});
    for (int y = 1; y < kSurfaceHeight; ++y) {
      std::size_t above = rowStart_[y - 1], here = rowStart_[y];
      while (above < rowStart_[y] && here < rowStart_[y + 1]) {
        if (runs_[above].First <= runs_[here].Last && runs_[here].First <= runs_[above].Last) {
          Join(above, here);
        }
        if (runs_[above].Last < runs_[here].Last) {
          ++above;
        } else {
          ++here;
        }
      }
    }
  }

  std::size_t RowBegin(int y) const { return rowStart_[y]; }
  std::size_t RowEnd(int y) const { return rowStart_[y + 1]; }
  const Run& At(std::size_t run) const { return runs_[run]; }
  // The run of row y holding column x (which must not be a border pixel).
  FUZZ_CHECKER std::size_t Holding(int x, int y) const {
    std::size_t run = RowBegin(y);
    while (runs_[run].Last < x) ++run;
    return run;
  }
  FUZZ_CHECKER std::size_t Group(std::size_t run) {
    while (group_[run] != run) run = group_[run] = group_[group_[run]];
    return run;
  }

 private:
  FUZZ_CHECKER void Join(std::size_t a, std::size_t b) { group_[Group(a)] = Group(b); }

  std::vector<Run> runs_;
  std::vector<std::size_t> rowStart_;
  std::vector<std::size_t> group_;
};

FUZZ_CHECKER bool AllOf(const std::uint8_t* pixels, int first, int last, int colour) {
  static std::uint8_t row[kSurfaceWidth];
  if (row[0] != colour) std::memset(row, colour, sizeof row);
  return std::memcmp(pixels + first, row, static_cast<std::size_t>(last - first + 1)) == 0;
}

// The fill from (seedX, seedY) that turned `before` into the display's picture.
FUZZ_CHECKER void CheckFill(const Display& display, const std::vector<std::uint8_t>& before,
                            int seedX, int seedY, int paint, int border, int colourBefore) {
  const int paintColour = Effective(paint);
  const int borderColour = border == -1 ? paintColour : Effective(border);
  const bool onSurface =
      seedX >= 0 && seedX < kSurfaceWidth && seedY >= 0 && seedY < kSurfaceHeight;
  const PenState pen = display.Pen();
  if (pen.X != seedX || pen.Y != seedY || pen.Rx != 128 || pen.Ry != 128) {
    Fail("the pen is at " + Where(pen.X, pen.Y) + ", not on the seed " + Where(seedX, seedY));
  }
  if (display.PenColour() != (onSurface ? paintColour : colourBefore)) {
    Fail("PenColour " + std::to_string(display.PenColour()));
  }

  const std::vector<std::uint8_t>& after = display.CurrentPicture().Pixels;
  if (!onSurface || before[seedY * kSurfaceWidth + seedX] == borderColour) {
    if (after != before) Fail("a fill from off the surface or a border pixel painted");
    return;
  }

  static Runs runs;
  runs.Find(before.data(), static_cast<std::uint8_t>(borderColour));
  const std::size_t seedRun = runs.Holding(seedX, seedY);
  const std::size_t seedGroup = runs.Group(seedRun);
  for (int y = 0; y < kSurfaceHeight; ++y) {
    const std::uint8_t* was = &before[static_cast<std::size_t>(y) * kSurfaceWidth];
    const std::uint8_t* now = &after[static_cast<std::size_t>(y) * kSurfaceWidth];
    if (y != seedY && std::memcmp(was, now, kSurfaceWidth) == 0) continue;
    int borderFrom = 0;  // the border pixels left of each run keep their colour
    for (std::size_t run = runs.RowBegin(y); run < runs.RowEnd(y); ++run) {
      const auto [first, last] = runs.At(run);
      if (std::memcmp(was + borderFrom, now + borderFrom, first - borderFrom) != 0) {
        Fail("a border pixel of row " + std::to_string(y) + " left of " + Where(first, y) +
             " was painted");
      }
      borderFrom = last + 1;
      const auto length = static_cast<std::size_t>(last - first + 1);
      const bool kept = std::memcmp(was + first, now + first, length) == 0;
      if (run == seedRun && !AllOf(now, first, last, paintColour)) {
        Fail("the seed's run " + Where(first, y) + ".." + std::to_string(last) + " is not painted");
      }
      if (kept) continue;
      if (!AllOf(now, first, last, paintColour)) {
        Fail("the run " + Where(first, y) + ".." + std::to_string(last) +
             " is changed but not wholly the paint colour");
      }
      if (runs.Group(run) != seedGroup) {
        Fail("the run " + Where(first, y) + ".." + std::to_string(last) +
             " is painted but not connected to the seed");
      }
    }
    if (std::memcmp(was + borderFrom, now + borderFrom, kSurfaceWidth - borderFrom) != 0) {
      Fail("a border pixel at the end of row " + std::to_string(y) + " was painted");
    }
  }
}

}  // namespace
}  // namespace ballistics::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ballistics;
  using namespace ballistics::fuzz;
  Display& display = SharedDisplay();
  FuzzInput input(data, size);
  display.SetMode(TextMode);
  display.SetMode(GraphicsMode);

  const int background = input.Byte() & 15;
  const int paint = static_cast<std::int8_t>(input.Byte());
  const int border = static_cast<std::int8_t>(input.Byte());
  const int seedX = AcrossX(input.Word());
  const int seedY = AcrossY(input.Word());
  display.FillBox(0, 0, kSurfaceWidth - 1, kSurfaceHeight - 1, background);
  DrawPicture(display, input);

  static std::vector<std::uint8_t> before;
  before = display.CurrentPicture().Pixels;
  const int colourBefore = display.PenColour();
  try {
    display.FloodFill(seedX, seedY, paint, border);
  } catch (const DisplayError& error) {
    if (std::string_view(error.what()) != kOutOfMemory) {
      Fail(std::string("FloodFill rejected with \"") + error.what() + "\"");
    }
  }
  CheckFill(display, before, seedX, seedY, paint, border, colourBefore);
  return 0;
}
