// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Presenting without a GPU: the window's own surface (shared memory with the X server where
// it has it), the changed rows scaled into it by the program and only their rectangles
// handed to the window system. No renderer and no OpenGL context are made.
#include <algorithm>

#include "display/output/layout.h"
#include "display/sdl/frame_scaler.h"
#include "display/sdl/sdl_paths.h"

namespace ballistics::sdl {

namespace {

class SurfacePath : public PresentPath {
 public:
  explicit SurfacePath(SDL_Window* window) : window_(window) {}

  const std::vector<SDL_Rect>& Present(const Picture& picture, bool whole,
                                       std::uint64_t since) override;

 private:
  // Makes the scaler and the palette fit `surface` and a picture `height` rows high;
  // whether anything had to change.
  bool Fit(const SDL_Surface& surface, int height);
  // The changed rows (or all of them) scaled whole into the surface at `origin`.
  void PresentRows(const Picture& picture, bool whole, std::uint64_t since,
                   const std::uint8_t* indices, std::uint8_t* origin, int pitch);
  // At a whole scale: only the pixels of the changed rows that differ from what is shown.
  void PresentPixels(const Picture& picture, std::uint64_t since, const std::uint8_t* indices,
                     std::uint8_t* origin, int pitch);

  SDL_Window* window_;
  FrameScaler scaler_;
  std::array<std::uint32_t, 16> palette_{};
  std::uint32_t format_ = SDL_PIXELFORMAT_UNKNOWN;
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  PresentRect rect_;
  std::vector<std::uint8_t> indices_;
  // The indices the window shows, so that at a whole scale only the pixels that differ are
  // written and handed over.
  std::vector<std::uint8_t> shown_ =
      std::vector<std::uint8_t>(static_cast<std::size_t>(kSurfaceWidth) * kSurfaceHeight);
  std::vector<SDL_Rect> presented_;
  bool missed_ = false;
};

bool SurfacePath::Fit(const SDL_Surface& surface, int height) {
  if (surface.format->format == format_ && surface.w == surfaceWidth_ &&
      surface.h == surfaceHeight_ && scaler_.SourceHeight() == height) {
    return false;
  }
  format_ = surface.format->format;
  surfaceWidth_ = surface.w;
  surfaceHeight_ = surface.h;
  for (std::size_t i = 0; i < palette_.size(); ++i) {
    const std::uint32_t rgb = kPalette[i];
    palette_[i] = SDL_MapRGB(surface.format, static_cast<Uint8>(rgb >> 16),
                             static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
  }
  rect_ = FitPicture(surface.w, surface.h);
  scaler_.Configure(kSurfaceWidth, height, rect_.Width, rect_.Height);
  return true;
}

void SurfacePath::PresentRows(const Picture& picture, bool whole, std::uint64_t since,
                              const std::uint8_t* indices, std::uint8_t* origin, int pitch) {
  ForEachChangedBand(picture, whole, since, [&](int top, int bottom) {
    const auto from = static_cast<std::ptrdiff_t>(top) * kSurfaceWidth;
    std::copy(indices + from, indices + (bottom + 1) * kSurfaceWidth, shown_.begin() + from);
    int first = 0;
    int last = 0;
    scaler_.TargetRows(top, bottom, first, last);
    if (first > last) return;
    // A fractional scale blends neighbouring rows, so two bands may share a window row.
    if (!presented_.empty()) {
      SDL_Rect& previous = presented_.back();
      const int previousLast = previous.y - rect_.Y + previous.h - 1;
      if (first <= previousLast + 1) {
        first = previousLast + 1;
        if (first > last) return;
        scaler_.ScaleRows(indices, palette_, origin, pitch, first, last);
        previous.h = rect_.Y + last + 1 - previous.y;
        return;
      }
    }
    scaler_.ScaleRows(indices, palette_, origin, pitch, first, last);
    presented_.push_back(SDL_Rect{rect_.X, rect_.Y + first, rect_.Width, last - first + 1});
  });
}

void SurfacePath::PresentPixels(const Picture& picture, std::uint64_t since,
                                const std::uint8_t* indices, std::uint8_t* origin, int pitch) {
  // Runs of rows with changed pixels, each handed over as the rectangle of its columns.
  int runTop = -1;
  int runBottom = -1;
  int left = kSurfaceWidth;
  int right = -1;
  auto flush = [&] {
    if (runTop < 0) return;
    const int across = scaler_.FactorAcross();
    const int down = scaler_.FactorDown();
    presented_.push_back(SDL_Rect{rect_.X + left * across, rect_.Y + runTop * down,
                                  (right - left + 1) * across, (runBottom - runTop + 1) * down});
    runTop = runBottom = -1;
    left = kSurfaceWidth;
    right = -1;
  };
  ForEachChangedBand(picture, false, since, [&](int top, int bottom) {
    for (int row = top; row <= bottom; ++row) {
      if (runTop >= 0 && row != runBottom + 1) flush();
      if (!scaler_.UpdateChangedPixels(indices, shown_.data(), palette_, origin, pitch, row, left,
                                       right)) {
        continue;
      }
      if (runTop < 0) runTop = row;
      runBottom = row;
    }
  });
  flush();
}

const std::vector<SDL_Rect>& SurfacePath::Present(const Picture& picture, bool whole,
                                                  std::uint64_t since) {
  presented_.clear();
  // A frame that could not be drawn leaves rows behind: the next one is drawn whole.
  whole = whole || missed_;
  missed_ = true;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return presented_;
  // A new surface (the window was resized) or a picture of another height: all of it anew.
  if (Fit(*surface, picture.Height())) whole = true;
  const std::uint8_t* indices = PictureIndices(picture, indices_);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return presented_;
  missed_ = false;
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  auto* origin = static_cast<std::uint8_t*>(surface->pixels) +
                 static_cast<std::ptrdiff_t>(rect_.Y) * surface->pitch + rect_.X * 4;
  if (whole || !scaler_.Whole()) {
    PresentRows(picture, whole, since, indices, origin, surface->pitch);
  } else {
    PresentPixels(picture, since, indices, origin, surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    SDL_UpdateWindowSurface(window_);
    presented_.assign(1, SDL_Rect{0, 0, surface->w, surface->h});
  } else if (!presented_.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, presented_.data(), static_cast<int>(presented_.size()));
  }
  return presented_;
}

}  // namespace

std::unique_ptr<PresentPath> MakeSurfacePath(SDL_Window* window) {
  // The window's own framebuffer, never a texture of a renderer made for it (which on X11
  // would first open a hidden OpenGL window to judge the driver).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return nullptr;
  return std::make_unique<SurfacePath>(window);
}

}  // namespace ballistics::sdl
