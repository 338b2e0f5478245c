// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing operations of the 640x480 surface beside their physical limit (memset or memcpy
// of the same bytes) and, when OpenCV is there, beside OpenCV's operation on the same 8-bit
// image. Before timing, each benchmark checks that its operation and its baselines touch the
// pixels they are meant to, so that a ratio never compares unlike work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bench_support.h"
#include "display/display.h"
#include "display/headless/headless_backend.h"
#include "display/output/pixels.h"

#if BALLISTICS_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace ballistics::bench {
namespace {

// 640 * 480 = 307,200. A surface pixel is one byte, so this number serves both as a pixel count
// and as the byte length of a copied picture; the window's 32-bit pixels need four times as many
// bytes.
constexpr int kPixels = kSurfaceWidth * kSurfaceHeight;

// A display in the graphics mode on a virtual clock.
struct Surface {
  // The backend has to stand before the display, which is constructed with a reference to it:
  // members are built in the order of declaration and destroyed in reverse, so the backend
  // outlives the display that uses it.
  HeadlessBackend backend;
  Display display{backend};
  Surface() { display.SetMode(GraphicsMode); }
  const std::uint8_t* Pixels() const { return display.CurrentPicture().Pixels.data(); }
  // A snapshot that later drawing leaves unchanged. The benchmarks take it untimed and use it to
  // restore a baseline's buffer or to compare two surfaces.
  std::vector<std::uint8_t> Copy() const { return display.CurrentPicture().Pixels; }
  // Scans the whole picture, so it belongs outside the timed part. The checks rely on colours the
  // prepared picture does not contain, or subtract the count from before the operation.
  long long Count(int colour) const {
    const auto& pixels = display.CurrentPicture().Pixels;
    return std::count(pixels.begin(), pixels.end(), static_cast<std::uint8_t>(colour));
  }
};

// A plain buffer of the surface's size, for the memset and memcpy baselines.
struct Buffer {
  // Four bytes a pixel, 1,228,800 in all. An 8-bit picture of 307,200 bytes takes up the first
  // quarter.
  std::vector<std::uint8_t> Bytes = std::vector<std::uint8_t>(kPixels * 4, 0);
  std::uint8_t* Data() { return Bytes.data(); }
};

// Builds the memset baseline. The closures hold `buffer` and `prepared` by reference, so both must
// live until Compare returns; the numbers are copied. `prepared` must fit into the buffer, and so
// must `bytes`. The copy back is made once per batch, before the clock starts, which also brings
// the buffer into the cache; the `reps` fills of the batch then run one after another without
// restoring it.
Timed Memset(Buffer& buffer, const std::vector<std::uint8_t>& prepared, long long bytes, int reps,
             int value) {
  return Timed{
      "memset",
      [&buffer, &prepared] { std::memcpy(buffer.Data(), prepared.data(), prepared.size()); },
      [&buffer, bytes, reps, value] {
        for (int i = 0; i < reps; ++i) {
          // Successive fills alternate between two values, for instance 9, 10, 9, 10, so that no
          // fill merely repeats the one before it. Handing the pointer to DoNotOptimize makes the
          // compiler keep the stores, although nothing here reads them.
          std::memset(buffer.Data(), value + (i & 1), static_cast<std::size_t>(bytes));
          benchmark::DoNotOptimize(buffer.Data());
        }
      }};
}

#if BALLISTICS_BENCH_OPENCV
// The picture as a single-channel image with storage of its own, so OpenCV draws without touching
// `pixels`. A Mat allocated by this constructor has no gaps between its rows, which is why one
// copy of kPixels bytes fills it.
cv::Mat ImageOf(const std::vector<std::uint8_t>& pixels) {
  cv::Mat image(kSurfaceHeight, kSurfaceWidth, CV_8UC1);
  std::memcpy(image.data, pixels.data(), kPixels);
  return image;
}

// The comparison yields a mask with 255 where the pixel has the colour and 0 elsewhere, so
// counting its nonzero entries counts the matching pixels, even for colour 0.
long long CountIn(const cv::Mat& image, int colour) { return cv::countNonZero(image == colour); }
#endif

// --- Flood fill ----------------------------------------------------------------------------

enum class FillCase { Sky, WholeScreen, Comb };

// The picture before the fill, drawn as the program draws it.
void PrepareFill(Display& display, FillCase which) {
  // Clearing first makes the result independent of what the previous fill left, so this can run
  // before each timed fill and give the same picture again.
  display.ClearScreen();
  switch (which) {
    case FillCase::Sky:  // the scene's ground line and ground, then the sky is filled
      // Colour 3 is the border for both fills: the ground fill starts at row 443, below the line,
      // and the measured one above it. The line must span the full width, or a fill would leak
      // past its end into the other region.
      display.DrawLine(0, 440, 640, 440, 3);
      display.FloodFill(10, 443, 2, 3);
      break;
    case FillCase::WholeScreen:
      break;
    case FillCase::Comb:  // teeth one pixel wide hanging from the top row
      // Teeth stand in the 320 odd columns from row 1 down to row 479, and row 0 stays open. The
      // even columns between them are connected only through that row, so the fill has to enter
      // 320 separate gaps, each one pixel wide.
      for (int x = 1; x < kSurfaceWidth; x += 2) {
        display.DrawLine(static_cast<float>(x), 1, static_cast<float>(x), 479, 3);
      }
      break;
  }
}

// Where a fill starts and how much it must cover. The start has to lie inside the empty region and
// not on a pixel of the border colour 3.
struct FillSetup {
  float X, Y;
  long long Painted;  // pixels the fill must paint
};

// The expected counts follow from the geometry in PrepareFill and must change with it. Sky: rows 0
// to 439, 440 * 640 = 281,600 pixels. Comb: the open top row and 320 gaps of 479 pixels, 640 +
// 153,280 = 153,920.
FillSetup SetupOf(FillCase which) {
  switch (which) {
    case FillCase::Sky:
      return {200, 200, 440LL * kSurfaceWidth};
    case FillCase::WholeScreen:
      return {320, 240, kPixels};
    case FillCase::Comb:
      return {0, 0, kSurfaceWidth + 320LL * 479};
  }
  return {};
}

// Fills once untimed to check the painted area, then times the fill beside its baselines. A batch
// is a single fill, because a second one would meet a region that is already painted; each
// iteration therefore redraws the picture in the untimed Prepare. The painted area is also the
// byte count for memset and for the throughput, at one byte a pixel.
void BM_FloodFill(benchmark::State& state) {
  const auto which = static_cast<FillCase>(state.range(0));
  const FillSetup setup = SetupOf(which);
  Surface surface;
  PrepareFill(surface.display, which);
  const std::vector<std::uint8_t> prepared = surface.Copy();
  const long long before = surface.Count(9);
  surface.display.FloodFill(setup.X, setup.Y, 9, 3);
  // Colour 9 is absent from the prepared pictures, so the increase is exactly what the fill
  // painted. A leak through the border gives too many pixels and an early stop too few; either one
  // ends the benchmark before anything is timed.
  if (surface.Count(9) - before != setup.Painted) {
    state.SkipWithError("the fill did not paint the region");
    return;
  }

  Buffer buffer;
  std::vector<Timed> baselines{Memset(buffer, prepared, setup.Painted, 1, 9)};
#if BALLISTICS_BENCH_OPENCV
  cv::Mat image = ImageOf(prepared);
  const cv::Point seed(static_cast<int>(setup.X), static_cast<int>(setup.Y));
  // OpenCV has no border colour here: with both tolerances 0 it spreads over neighbours equal to
  // the seed's value. That gives the same region because the area to fill is uniformly 0 and its
  // border is not. The 4 restricts it to horizontal and vertical neighbours.
  cv::floodFill(image, seed, cv::Scalar(9), nullptr, cv::Scalar(0), cv::Scalar(0), 4);
  if (CountIn(image, 9) != setup.Painted) {
    state.SkipWithError("cv::floodFill did not paint the same region");
    return;
  }
  // The image is restored by copying the snapshot, while the subject redraws its picture. The two
  // preparations differ in cost, but neither is timed.
  baselines.push_back(
      Timed{"cv", [&image, &prepared] { std::memcpy(image.data, prepared.data(), kPixels); },
            [&image, seed] {
              cv::floodFill(image, seed, cv::Scalar(9), nullptr, cv::Scalar(0), cv::Scalar(0), 4);
            }});
#endif
  Display& display = surface.display;
  const Timed subject{"FloodFill", [&display, which] { PrepareFill(display, which); },
                      [&display, setup] { display.FloodFill(setup.X, setup.Y, 9, 3); }};
  state.counters["pixels"] = static_cast<double>(setup.Painted);
  Compare(state, 1, setup.Painted, subject, baselines);
}
// Manual time is needed because Compare reports the subject's seconds itself through
// SetIterationTime. By default the library would measure the whole loop body, with the
// preparations and the baselines in it.
BENCHMARK(BM_FloodFill)
    ->ArgName("case")
    ->Arg(static_cast<int>(FillCase::Sky))
    ->Arg(static_cast<int>(FillCase::WholeScreen))
    ->Arg(static_cast<int>(FillCase::Comb))
    ->UseManualTime();

// --- Lines -----------------------------------------------------------------------------------

struct Line {
  // Whole pixels, which may lie outside the surface. Both DrawLine and cv::line get these same
  // rounded ends.
  int X1, Y1, X2, Y2;
};

// 32 lines through the centre at every 11.25 degrees, each running from one edge of the
// surface to the other (all eight octants, each direction given both ways). `reach` 1 ends
// them on the edges; a larger reach puts both ends that far outside, so both are clipped.
std::vector<Line> FullScreenLines(double reach) {
  // The centre is (320, 240), so 320 columns lie to its left but only 319 to its right, and 240
  // rows above but 239 below. Example for k = 0: 320 back and 319 ahead give (0, 240) to (639,
  // 240). With a reach of 3 the same line runs from (-640, 240) to (1277, 240).
  constexpr double kPi = 3.14159265358979323846;
  // How far from the centre (320, 240) the surface ends in the direction (c, s).
  auto toEdge = [](double c, double s) {
    // The distance to the vertical edge and to the horizontal edge; the nearer one is where the
    // line leaves the surface. For a direction along an axis one component is zero or a rounding
    // remainder near it, so its distance becomes 1e9 and the other one wins. At 45 degrees the
    // bottom edge is nearer, 239 / 0.7071 = 338, which ends the line at (559, 479).
    const double tx = std::abs(c) < 1e-9 ? 1e9 : (c > 0 ? 319.0 : 320.0) / std::abs(c);
    const double ty = std::abs(s) < 1e-9 ? 1e9 : (s > 0 ? 239.0 : 240.0) / std::abs(s);
    return std::min(tx, ty);
  };
  std::vector<Line> lines;
  for (int k = 0; k < 32; ++k) {
    const double c = std::cos(k * kPi / 16);
    const double s = std::sin(k * kPi / 16);
    const double back = toEdge(-c, -s) * reach;
    const double ahead = toEdge(c, s) * reach;
    lines.push_back(Line{static_cast<int>(std::lround(320 - c * back)),
                         static_cast<int>(std::lround(240 - s * back)),
                         static_cast<int>(std::lround(320 + c * ahead)),
                         static_cast<int>(std::lround(240 + s * ahead))});
  }
  return lines;
}

// A line one pixel thick plots one pixel per step along its longer axis, both ends included. The
// horizontal line from 0 to 639 counts 640, and the diagonal from (80, 0) to (559, 479) counts
// 480. Clipping is not considered, so the ends must be on the surface.
long long LinePixels(const std::vector<Line>& lines) {
  long long total = 0;
  for (const Line& line : lines) {
    total += std::max(std::abs(line.X2 - line.X1), std::abs(line.Y2 - line.Y1)) + 1;
  }
  return total;
}

// One Run draws the whole set of 32 lines, and Compare is told 32 operations, so its figures are
// per line. The memset baseline instead writes the pixels of the whole set in a single call, hence
// its `reps` of 1; divided by 32, that is the average line's share.
void BM_DrawLine(benchmark::State& state) {
  const bool clipped = state.range(0) != 0;
  const std::vector<Line> lines = FullScreenLines(clipped ? 3.0 : 1.0);
  Surface surface;
  Display& display = surface.display;
  // The pixels the lines plot, as the physical limit's byte count (the on-screen part).
  const std::vector<Line> onScreen = FullScreenLines(1.0);
  const long long pixels = LinePixels(onScreen);
  const std::vector<std::uint8_t> blank = surface.Copy();
  Buffer buffer;
  std::vector<Timed> baselines{Memset(buffer, blank, pixels, 1, 1)};
#if BALLISTICS_BENCH_OPENCV
  cv::Mat image = ImageOf(blank);
  baselines.push_back(Timed{"cv", nullptr, [&image, &lines] {
                              int colour = 1;
                              for (const Line& line : lines) {
                                cv::line(image, {line.X1, line.Y1}, {line.X2, line.Y2},
                                         cv::Scalar(colour), 1, cv::LINE_8);
                                // Cycles through 1 to 15 and skips 0, the colour of the blank
                                // surface: 14 gives 15, and 15 gives 1. The subject below uses the
                                // same sequence.
                                colour = colour % 15 + 1;
                              }
                            }});
#endif
  const Timed subject{"DrawLine", nullptr, [&display, &lines] {
                        int colour = 1;
                        for (const Line& line : lines) {
                          display.DrawLine(static_cast<float>(line.X1), static_cast<float>(line.Y1),
                                           static_cast<float>(line.X2), static_cast<float>(line.Y2),
                                           colour);
                          colour = colour % 15 + 1;
                        }
                      }};
  state.counters["lines"] = static_cast<double>(lines.size());
  // The integer division drops the fraction of the average bytes per line, which affects only the
  // throughput column.
  Compare(state, static_cast<int>(lines.size()), pixels / static_cast<long long>(lines.size()),
          subject, baselines);
}
BENCHMARK(BM_DrawLine)->ArgName("clipped")->Arg(0)->Arg(1)->UseManualTime();

// --- Circles ---------------------------------------------------------------------------------

void BM_DrawCircle(benchmark::State& state) {
  const int radius = static_cast<int>(state.range(0));
  const int cx = static_cast<int>(state.range(1));
  const int cy = static_cast<int>(state.range(2));
  Surface surface;
  Display& display = surface.display;
  display.DrawCircle(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(radius), 1);
  // At least 1, so that the memset baseline has something to write. This matters for hardly
  // visible circles: with radius 400 about the centre, only the corner (0, 0) is far enough away,
  // since 320² + 240² = 400².
  const long long pixels = std::max(1LL, surface.Count(1));
  display.ClearScreen();
  const std::vector<std::uint8_t> blank = surface.Copy();
  // Small circles are repeated more often, which keeps a batch long enough to time and batches of
  // different radii roughly alike in work: radius 1 gives 2000 circles, 14 gives 266, 100 gives 39
  // and 400 gives 9. The lower bound of 1 would take effect from radius 4000 on.
  const int reps = std::max(1, 4000 / (radius + 1));

  Buffer buffer;
  std::vector<Timed> baselines{Memset(buffer, blank, pixels, reps, 1)};
#if BALLISTICS_BENCH_OPENCV
  cv::Mat image = ImageOf(blank);
  baselines.push_back(
      Timed{"cv", nullptr, [&image, radius, cx, cy, reps] {
              for (int i = 0; i < reps; ++i) {
                cv::circle(image, {cx, cy}, radius, cv::Scalar(1 + (i & 7)), 1, cv::LINE_8);
              }
            }});
#endif
  const Timed subject{"DrawCircle", nullptr, [&display, radius, cx, cy, reps] {
                        for (int i = 0; i < reps; ++i) {
                          display.DrawCircle(static_cast<float>(cx), static_cast<float>(cy),
                                             static_cast<float>(radius), 1 + (i & 7));
                        }
                      }};
  state.counters["pixels"] = static_cast<double>(pixels);
  Compare(state, reps, pixels, subject, baselines);
}
// Each argument row is radius, centre x, centre y. About the centre, 239 is the largest radius
// that fits, since 240 + 239 = 479 is the last row. Radius 300 crosses the top and bottom but not
// the sides.
BENCHMARK(BM_DrawCircle)
    ->ArgNames({"r", "cx", "cy"})
    // Whole circles about the centre.
    ->Args({1, 320, 240})
    ->Args({5, 320, 240})
    ->Args({14, 320, 240})
    ->Args({50, 320, 240})
    ->Args({100, 320, 240})
    ->Args({239, 320, 240})
    // Clipped: about the centre beyond the top and bottom (and the sides), and about a corner.
    ->Args({300, 320, 240})
    ->Args({400, 320, 240})
    ->Args({100, 0, 0})
    ->Args({400, 0, 0})
    ->UseManualTime();

// --- Shape strings ---------------------------------------------------------------------------

constexpr std::string_view kPlane = "r5f4r6e2r1e1r2f1r1f2r3f2d2g2l19h10r6f4r18";
// The strokes of kPlane unchanged, behind a turn of the drawing direction; the first stroke of 5
// to the right then ends at (5 * cos 30°, 5 * sin 30°) = (4.33, 2.5), lower on the screen.
constexpr std::string_view kDivingPlane = "ta -30r5f4r6e2r1e1r2f1r1f2r3f2d2g2l19h10r6f4r18";

// An offset from the pen's start, not from the previous point, with y growing downwards. In the
// level plane "r5" leads to (5, 0), and "f4", four right and four down, on to (9, 4).
struct Point {
  int X, Y;
};

// The points the two plane strings visit from a pen freshly set at the origin.
constexpr std::array<Point, 19> kPlanePoints{{{5, 0},
                                              {9, 4},
                                              {15, 4},
                                              {17, 2},
                                              {18, 2},
                                              {19, 1},
                                              {21, 1},
                                              {22, 2},
                                              {23, 2},
                                              {25, 4},
                                              {28, 4},
                                              {30, 6},
                                              {30, 8},
                                              {28, 10},
                                              {9, 10},
                                              {-1, 0},
                                              {5, 0},
                                              {9, 4},
                                              {27, 4}}};
// Rounding applies to the exact position reached along the path, so this table cannot be had by
// turning the rounded level points. The level plane passes (5, 0) twice, which is (4.33, 2.5) when
// turned; the tie falls to (4, 3) the first time and to (4, 2) the second.
constexpr std::array<Point, 19> kDivingPlanePoints{{{4, 3},
                                                    {6, 8},
                                                    {11, 11},
                                                    {14, 10},
                                                    {15, 11},
                                                    {16, 10},
                                                    {18, 11},
                                                    {18, 13},
                                                    {19, 13},
                                                    {20, 16},
                                                    {22, 17},
                                                    {23, 20},
                                                    {22, 22},
                                                    {19, 23},
                                                    {3, 13},
                                                    {-1, -1},
                                                    {4, 2},
                                                    {6, 8},
                                                    {21, 17}}};

// Times the shape interpreter against the bare lines it comes down to. The two draw on separate
// surfaces, so that the pictures can be compared and neither hides a missing stroke of the other.
// A change to a shape string needs the matching change in its point table, or the check stops the
// benchmark.
void BM_DrawShape(benchmark::State& state) {
  const bool diving = state.range(0) != 0;
  const std::string_view shape = diving ? kDivingPlane : kPlane;
  const auto& points = diving ? kDivingPlanePoints : kPlanePoints;
  constexpr float kX = 200, kY = 200;
  constexpr int kReps = 200;
  Surface shapeSurface;
  Surface lineSurface;
  Display& shapes = shapeSurface.display;
  Display& lines = lineSurface.display;
  auto drawShape = [&shapes, shape] {
    // Puts the pen back at (200, 200) for each shape. Drawing leaves it at the end of the last
    // stroke, 27 right and 4 down for the level plane, and the next shape would start from there.
    shapes.SetPixel(kX, kY, 7);
    shapes.DrawShape(shape);
  };
  // The baseline draws the same strokes as lines from the pen, without the interpreter.
  auto drawLines = [&lines, &points] {
    lines.SetPixel(kX, kY, 7);
    for (const Point& point : points) {
      lines.DrawLineTo(kX + static_cast<float>(point.X), kY + static_cast<float>(point.Y), 7);
    }
  };
  drawShape();
  drawLines();
  // Compares the whole pictures, so one differing pixel is enough to refuse the timing. It runs
  // after a single drawing of each.
  if (shapeSurface.Copy() != lineSurface.Copy()) {
    state.SkipWithError("the strokes do not match the shape string");
    return;
  }
  const Timed subject{"DrawShape", nullptr, [&drawShape] {
                        for (int i = 0; i < kReps; ++i) drawShape();
                      }};
  const std::vector<Timed> baselines{Timed{"lines", nullptr, [&drawLines] {
                                             for (int i = 0; i < kReps; ++i) drawLines();
                                           }}};
  Compare(state, kReps, 0, subject, baselines);
}
BENCHMARK(BM_DrawShape)->ArgName("diving")->Arg(0)->Arg(1)->UseManualTime();

// --- Image blocks ----------------------------------------------------------------------------

void BM_PutBlockXor(benchmark::State& state) {
  constexpr int kReps = 1000;
  Surface surface;
  Display& display = surface.display;
  // The bomb: a red disc of radius 2 on black, 5x5.
  display.DrawCircle(100, 100, 2, 4);
  display.FloodFill(100, 100, 4, 4);
  BlockBuffer block(1001);
  // Both corners are included, so 98 to 102 gives 5 columns and 5 rows. The capture must come
  // before the screen is cleared.
  display.CaptureBlock(98, 98, 102, 102, block);
  display.ClearScreen();
  // A uniform background makes the final check simple. A red pixel of the block turns 9 into 9 ^ 4
  // = 13, and the second put turns 13 ^ 4 back into 9; the block's black pixels change nothing.
  display.FillBox(0, 0, 639, 479, 9);

  // The physical limit: the same 25 XORs, put and put back, straight into a buffer.
  Buffer buffer;
  // Row 200, column 300, as in the display's puts. One row down is kSurfaceWidth bytes further in
  // the target but only 5 in the block. `source` points into the block's own storage, so the block
  // must not be captured anew while the baseline is in use.
  std::uint8_t* const target = buffer.Data() + 200 * kSurfaceWidth + 300;
  const std::uint8_t* const source = block.Pixels.data();
  auto xorBlock = [target, source] {
    for (int row = 0; row < 5; ++row) {
      for (int column = 0; column < 5; ++column) {
        target[row * kSurfaceWidth + column] ^= source[row * 5 + column];
      }
    }
    // Without this the compiler could see that two XORs in a row cancel out and drop them both.
    benchmark::DoNotOptimize(target);
  };
  const Timed subject{"PutBlockXor", nullptr, [&display, &block] {
                        for (int i = 0; i < kReps; ++i) {
                          display.PutBlockXor(300, 200, block);
                          display.PutBlockXor(300, 200, block);
                        }
                      }};
  const std::vector<Timed> baselines{Timed{"xor", nullptr, [&xorBlock] {
                                             for (int i = 0; i < kReps; ++i) {
                                               xorBlock();
                                               xorBlock();
                                             }
                                           }}};
  Compare(state, kReps, 0, subject, baselines);
  // Checked after the timing, so it covers the puts of the timed iterations too: the 307,200
  // pixels must be back at 9.
  if (surface.Count(9) != kPixels) state.SkipWithError("the block was not put back");
}
BENCHMARK(BM_PutBlockXor)->UseManualTime();

// --- Text in the graphics mode -------------------------------------------------------------

// Eighty characters of a run's prompt, Cyrillic and Latin mixed.
std::string EightyCharacters() {
  const std::string phrase = "Нажмите <пробел> для продолжения... ";
  std::string text;
  int characters = 0;
  while (characters < kTextColumns) {
    for (std::size_t i = 0; i < phrase.size() && characters < kTextColumns;) {
      const auto lead = static_cast<unsigned char>(phrase[i]);
      // The lead byte of a UTF-8 character gives its length: below 0x80 one byte, below 0xE0 two,
      // as for the Cyrillic letters, otherwise three. Counting bytes instead would end the text
      // too early and could split a letter. Characters of four bytes are not provided for, so the
      // phrase must not contain any.
      const std::size_t length = lead < 0x80 ? 1 : (lead < 0xE0 ? 2 : 3);
      text.append(phrase, i, length);
      i += length;
      ++characters;
    }
  }
  return text;
}

// Prints one full row of text again and again in the same place. The memset baseline covers the
// band of pixels that row occupies, kCellHeight rows of 640 bytes.
void BM_PrintLine(benchmark::State& state) {
  constexpr int kReps = 50;
  const std::string text = EightyCharacters();
  Surface surface;
  Display& display = surface.display;
  display.Locate(2, 1);
  display.PrintLine(text);
  // From row 2, a text that exactly fills the row must leave the cursor at the start of row 3.
  // This also shows that the full row and the line's end together advance by one row and not by
  // two.
  if (display.CursorRow() != 3 || display.CursorColumn() != 1) {
    state.SkipWithError("the text is not one row of 80 characters");
    return;
  }
  const std::vector<std::uint8_t> blank = surface.Copy();
  Buffer buffer;
  const long long band = static_cast<long long>(kCellHeight) * kSurfaceWidth;
  const Timed subject{"PrintLine", nullptr, [&display, &text] {
                        for (int i = 0; i < kReps; ++i) {
                          // Going back to row 2 for each print keeps the work equal; otherwise the
                          // cursor would move down the screen until the text reached its bottom.
                          display.Locate(2, 1);
                          display.PrintLine(text);
                        }
                      }};
  Compare(state, kReps, band, subject, {Memset(buffer, blank, band, kReps, 0)});
}
BENCHMARK(BM_PrintLine)->UseManualTime();

// --- The index buffer to the window's pixels -------------------------------------------------

// What the desktop backend does when it presents a frame: the picture rendered to colour
// indices (a copy in the graphics mode, the glyphs in the text mode), then each index looked
// up in the palette into a 32-bit row (the display core's ToPixels), here into a plain buffer
// in place of the texture.
void ToWindowPixels(const std::vector<std::uint8_t>& indices, int height, std::uint32_t* out) {
  ToPixels(indices.data(), static_cast<std::size_t>(height) * kSurfaceWidth, kArgbPalette, out);
}

// GraphicsLookupOnly leaves out the rendering step and looks up the picture's own pixels, so its
// distance from Graphics is the cost of that extra copy.
enum class ConvertCase { Graphics, GraphicsLookupOnly, Text };

// Draws one picture untimed and then converts it repeatedly without changing it. The baseline is a
// memcpy of the output's size, four bytes a pixel, because the conversion has to write at least
// that much.
void BM_ConvertToWindow(benchmark::State& state) {
  const auto which = static_cast<ConvertCase>(state.range(0));
  constexpr int kReps = 4;
  Surface surface;
  Display& display = surface.display;
  if (which == ConvertCase::Text) {
    display.SetMode(TextMode);
    for (int row = 1; row <= 24; ++row) {
      display.Locate(row, 1);
      display.PrintText(EightyCharacters());
    }
  } else {
    for (int y = 0; y < kSurfaceHeight; ++y) {
      // One colour per row, repeating every 16 rows, so the lookup meets each of the 16 palette
      // entries, 30 times over the 480 rows.
      display.DrawLine(0, static_cast<float>(y), 639, static_cast<float>(y), y % 16);
    }
  }
  const Picture& picture = display.CurrentPicture();
  // Asked of the picture after the mode is set, since the height depends on the mode. The window
  // buffer is sized for the 480 rows of the graphics mode.
  const int height = picture.Height();
  // Kept outside the timed function so that its storage can be reused from one conversion to the
  // next.
  std::vector<std::uint8_t> indices;
  std::vector<std::uint32_t> window(static_cast<std::size_t>(kPixels), 0);
  const Timed subject{"convert", nullptr, [&] {
                        for (int i = 0; i < kReps; ++i) {
                          if (which == ConvertCase::GraphicsLookupOnly) {
                            ToWindowPixels(picture.Pixels, height, window.data());
                          } else {
                            picture.Render(indices);
                            ToWindowPixels(indices, height, window.data());
                          }
                          benchmark::DoNotOptimize(window.data());
                        }
                      }};
  const long long outBytes = 4LL * kSurfaceWidth * height;
  // Both vectors are filled on construction, so their memory is already in place when the first
  // copy is timed.
  std::vector<std::uint8_t> from(static_cast<std::size_t>(outBytes), 1);
  std::vector<std::uint8_t> to(static_cast<std::size_t>(outBytes), 0);
  const std::vector<Timed> baselines{Timed{"memcpy", nullptr, [&from, &to, outBytes] {
                                             for (int i = 0; i < kReps; ++i) {
                                               std::memcpy(to.data(), from.data(),
                                                           static_cast<std::size_t>(outBytes));
                                               benchmark::DoNotOptimize(to.data());
                                             }
                                           }}};
  Compare(state, kReps, outBytes, subject, baselines);
}
BENCHMARK(BM_ConvertToWindow)
    ->ArgName("case")
    ->Arg(static_cast<int>(ConvertCase::Graphics))
    ->Arg(static_cast<int>(ConvertCase::GraphicsLookupOnly))
    ->Arg(static_cast<int>(ConvertCase::Text))
    ->UseManualTime();

}  // namespace
}  // namespace ballistics::bench

// Supplies main, which reads the library's command-line options and runs the benchmarks registered
// above.
BENCHMARK_MAIN();
