// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Presenting without a GPU: the window's own scaler (index rows expanded once into 32-bit
// rows, then copied for a whole scale; nearest neighbour to a whole multiple and a linear
// reduction for a fractional one) beside SDL's surface blits doing the same work (the
// 8-bit picture converted by SDL_BlitSurface, then SDL_SoftStretch, and SDL_SoftStretchLinear
// after it for a fractional scale) and memcpy of the output bytes. Whole frames and a band
// of 40 rows, as a moving plane changes.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "bench_support.h"
#include "display/output/layout.h"
#include "display/output/pixels.h"
#include "display/picture.h"
#include "display/sdl/frame_scaler.h"

namespace ballistics::bench {
namespace {

std::array<std::uint32_t, 16> Palette() { return kArgbPalette; }

std::vector<std::uint8_t> Indices(int height) {
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(kSurfaceWidth) * height);
  for (std::size_t i = 0; i < indices.size(); ++i)
    indices[i] = static_cast<std::uint8_t>((i / 7 + i / 5120) & 15);
  return indices;
}

SDL_Surface* Check(SDL_Surface* surface) {
  if (surface == nullptr) throw std::runtime_error(SDL_GetError());
  return surface;
}

// Scales `rows` source rows from `top` of a picture `height` rows high into `width` x
// `targetHeight`, each way.
void Present(benchmark::State& state, int height, int width, int targetHeight, int top, int rows) {
  const std::vector<std::uint8_t> indices = Indices(height);
  const auto palette = Palette();
  std::vector<std::uint32_t> target(static_cast<std::size_t>(width) * targetHeight);
  sdl::FrameScaler scaler;
  scaler.Configure(kSurfaceWidth, height, width, targetHeight);
  int first = 0;
  int last = 0;
  scaler.TargetRows(top, top + rows - 1, first, last);
  const long long bytes = static_cast<long long>(last - first + 1) * width * 4;

  // SDL: the picture as an 8-bit surface with the palette, converted, stretched.
  SDL_Surface* source = Check(
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(indices.data()), kSurfaceWidth,
                                         height, 8, kSurfaceWidth, SDL_PIXELFORMAT_INDEX8));
  SDL_Color colours[16];
  for (int i = 0; i < 16; ++i) {
    colours[i] =
        SDL_Color{static_cast<Uint8>(kPalette[i] >> 16), static_cast<Uint8>(kPalette[i] >> 8),
                  static_cast<Uint8>(kPalette[i]), 255};
  }
  SDL_SetPaletteColors(source->format->palette, colours, 0, 16);
  SDL_Surface* converted =
      Check(SDL_CreateRGBSurfaceWithFormat(0, kSurfaceWidth, height, 32, SDL_PIXELFORMAT_ARGB8888));
  const int kx = PrescaleFactor(width, kSurfaceWidth);
  const int ky = PrescaleFactor(targetHeight, height);
  const bool whole = kx * kSurfaceWidth == width && ky * height == targetHeight;
  SDL_Surface* prescaled = Check(SDL_CreateRGBSurfaceWithFormat(0, kSurfaceWidth * kx, height * ky,
                                                                32, SDL_PIXELFORMAT_ARGB8888));
  SDL_Surface* output = Check(SDL_CreateRGBSurfaceWithFormatFrom(
      target.data(), width, targetHeight, 32, width * 4, SDL_PIXELFORMAT_ARGB8888));
  std::vector<std::uint32_t> copy(target.size());

  const int reps = 20;
  Compare(state, reps, bytes,
          {"own", nullptr,
           [&] {
             for (int i = 0; i < reps; ++i) {
               scaler.ScaleRows(indices.data(), palette,
                                reinterpret_cast<std::uint8_t*>(target.data()), width * 4, first,
                                last);
             }
           }},
          {{"sdl", nullptr,
            [&] {
              for (int i = 0; i < reps; ++i) {
                SDL_Rect band{0, top, kSurfaceWidth, rows};
                SDL_BlitSurface(source, &band, converted, &band);
                if (whole) {
                  SDL_Rect to{0, first, width, last - first + 1};
                  SDL_Rect from{0, first / ky, kSurfaceWidth, (last - first + 1) / ky};
                  SDL_SoftStretch(converted, &from, output, &to);
                } else {
                  SDL_Rect from{0, top, kSurfaceWidth, rows};
                  SDL_Rect up{0, top * ky, kSurfaceWidth * kx, rows * ky};
                  SDL_SoftStretch(converted, &from, prescaled, &up);
                  SDL_SoftStretchLinear(prescaled, nullptr, output, nullptr);  // no band form
                }
              }
            }},
           {"memcpy", nullptr, [&] {
              for (int i = 0; i < reps; ++i) {
                std::memcpy(copy.data() + static_cast<std::size_t>(first) * width,
                            target.data() + static_cast<std::size_t>(first) * width,
                            static_cast<std::size_t>(bytes));
              }
            }}});
  SDL_FreeSurface(output);
  SDL_FreeSurface(prescaled);
  SDL_FreeSurface(converted);
  SDL_FreeSurface(source);
}

// A frame of the title's rings at 2x: a new ring of radius 200 about the centre, two pixels
// in each of 400 rows, found by comparing the rows with what the window shows and written;
// beside memcmp of the same rows, the least a comparison can cost.
void TitleRingFrame2x(benchmark::State& state) {
  constexpr int kTop = 40;
  constexpr int kRows = 400;
  const std::vector<std::uint8_t> before(static_cast<std::size_t>(kSurfaceWidth) * 480, 0);
  std::vector<std::uint8_t> after = before;
  for (int row = kTop; row < kTop + kRows; ++row) {
    const int half = static_cast<int>(std::sqrt(200.0 * 200.0 - (row - 240.0) * (row - 240.0)));
    after[static_cast<std::size_t>(row) * kSurfaceWidth + 320 - half] = 7;
    after[static_cast<std::size_t>(row) * kSurfaceWidth + 319 + half] = 7;
  }
  const auto palette = Palette();
  std::vector<std::uint32_t> target(static_cast<std::size_t>(1280) * 960);
  sdl::FrameScaler scaler;
  scaler.Configure(kSurfaceWidth, 480, 1280, 960);
  std::vector<std::uint8_t> shown = before;
  int sink = 0;
  Compare(state, 1, static_cast<long long>(kRows) * kSurfaceWidth,
          {"own", [&] { shown = before; },
           [&] {
             int left = kSurfaceWidth;
             int right = -1;
             for (int row = kTop; row < kTop + kRows; ++row) {
               scaler.UpdateChangedPixels(after.data(), shown.data(), palette,
                                          reinterpret_cast<std::uint8_t*>(target.data()), 1280 * 4,
                                          row, left, right);
             }
             sink += right - left;
           }},
          {{"memcmp", nullptr, [&] {
              for (int row = kTop; row < kTop + kRows; ++row) {
                const std::size_t at = static_cast<std::size_t>(row) * kSurfaceWidth;
                sink += std::memcmp(after.data() + at, before.data() + at, kSurfaceWidth) != 0;
              }
            }}});
  benchmark::DoNotOptimize(sink);
}

void WholeFrame2x(benchmark::State& state) { Present(state, 480, 1280, 960, 0, 480); }
void WholeFrame3x(benchmark::State& state) { Present(state, 480, 1920, 1440, 0, 480); }
void Band40Rows2x(benchmark::State& state) { Present(state, 480, 1280, 960, 200, 40); }
void Band40Rows1x(benchmark::State& state) { Present(state, 480, 640, 480, 200, 40); }
void TextScreenIn2xWindow(benchmark::State& state) { Present(state, 400, 1280, 960, 0, 400); }
void WholeFrameFractional(benchmark::State& state) { Present(state, 480, 933, 700, 0, 480); }

BENCHMARK(WholeFrame2x)->UseManualTime();
BENCHMARK(WholeFrame3x)->UseManualTime();
BENCHMARK(Band40Rows2x)->UseManualTime();
BENCHMARK(Band40Rows1x)->UseManualTime();
BENCHMARK(TextScreenIn2xWindow)->UseManualTime();
BENCHMARK(WholeFrameFractional)->UseManualTime();
BENCHMARK(TitleRingFrame2x)->UseManualTime();

}  // namespace
}  // namespace ballistics::bench

BENCHMARK_MAIN();
