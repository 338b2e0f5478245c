#include "display/sdl/sdl_presenter.h"

#include <algorithm>
#include <limits>
#include <string>

#include "display/sdl/sdl_backend.h"
#include "display/sdl/sdl_layout.h"
#include "display/sdl/sdl_video.h"

namespace ballistics::sdl {

namespace {

constexpr const char* kWindowTitle = "Баллистика";
constexpr double kDefaultRefreshHz = 60;
// Room kept for the title bar and frame when the starting scale is chosen.
constexpr int kDecorationAllowance = 40;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

Presenter::Presenter() : refreshPeriod_(1.0 / kDefaultRefreshHz), lastPresent_(-kInfinity) {
  int scale = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = WholeScaleWithin(usable.w, usable.h - kDecorationAllowance);
  }
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kFrameWidth * scale, kFrameHeight * scale,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) throw WindowError(SdlError());
  SDL_SetWindowMinimumSize(window_, kFrameWidth / 4, kFrameHeight / 4);
  renderer_ =
      SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    const std::string reason = SdlError();
    SDL_DestroyWindow(window_);
    throw WindowError(reason);
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    canPrescale_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    maxTextureWidth_ = info.max_texture_width;
    maxTextureHeight_ = info.max_texture_height;
  }
  try {
    CreateTextures();
  } catch (...) {
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    throw;
  }
  ReadRefreshRate();

  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
}

Presenter::~Presenter() {
  if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
  if (frame_ != nullptr) SDL_DestroyTexture(frame_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

void Presenter::CreateTextures() {
  if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
  if (frame_ != nullptr) SDL_DestroyTexture(frame_);
  prescaled_ = nullptr;
  prescaledWidth_ = prescaledHeight_ = 0;
  frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                             kSurfaceWidth, kSurfaceHeight);
  if (frame_ == nullptr) throw WindowError(SdlError());
  SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
}

SDL_Texture* Presenter::Prescaled(int width, int height) {
  if (prescaled_ != nullptr && prescaledWidth_ == width && prescaledHeight_ == height) {
    return prescaled_;
  }
  if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
  prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 width, height);
  prescaledWidth_ = width;
  prescaledHeight_ = height;
  if (prescaled_ != nullptr) SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
  return prescaled_;
}

void Presenter::ReadRefreshRate() {
  SDL_DisplayMode mode;
  const int index = SDL_GetWindowDisplayIndex(window_);
  const bool known =
      index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0;
  refreshPeriod_ = 1.0 / (known ? mode.refresh_rate : kDefaultRefreshHz);
}

void Presenter::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                    SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw_ = true;
}

void Presenter::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) ReadRefreshRate();
      redraw_ = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      CreateTextures();
      redraw_ = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
      redraw_ = true;
      break;
    default:
      break;
  }
}

double Presenter::PendingFrameTime() const {
  return framePending_ ? lastPresent_ + refreshPeriod_ : kInfinity;
}

void Presenter::ShowIfDue(const Picture& picture, double now) {
  framePending_ =
      redraw_ || !shownAny_ || picture.Version != shownVersion_ || picture.Mode != shownMode_;
  if (!framePending_) return;
  if (now < lastPresent_ + refreshPeriod_) return;  // at most one frame per refresh
  Present(picture);
  lastPresent_ = now;
  shownAny_ = true;
  shownVersion_ = picture.Version;
  shownMode_ = picture.Mode;
  redraw_ = false;
  framePending_ = false;
}

void Presenter::Present(const Picture& picture) {
  const int height = picture.Height();
  picture.Render(indices_);
  const SDL_Rect area{0, 0, kSurfaceWidth, height};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(frame_, &area, &pixels, &pitch) == 0) {
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
      const std::uint8_t* source = &indices_[static_cast<std::size_t>(y) * kSurfaceWidth];
      for (int x = 0; x < kSurfaceWidth; ++x) row[x] = 0xFF000000u | kPalette[source[x] & 15];
    }
    SDL_UnlockTexture(frame_);
  }

  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  const PresentRect rect = FitPicture(outputWidth, outputHeight);
  const SDL_Rect target{rect.X, rect.Y, rect.Width, rect.Height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);

  int across = PrescaleFactor(rect.Width, kSurfaceWidth);
  int down = PrescaleFactor(rect.Height, height);
  if (maxTextureWidth_ > 0)
    across = std::max(1, std::min(across, maxTextureWidth_ / kSurfaceWidth));
  if (maxTextureHeight_ > 0) down = std::max(1, std::min(down, maxTextureHeight_ / height));
  const bool whole = rect.Width == kSurfaceWidth * across && rect.Height == height * down;
  SDL_Texture* prescaled =
      whole || !canPrescale_ ? nullptr : Prescaled(kSurfaceWidth * across, height * down);
  if (prescaled != nullptr && SDL_SetRenderTarget(renderer_, prescaled) == 0) {
    // Nearest neighbour up to a whole multiple, then a smooth reduction to the frame.
    SDL_RenderCopy(renderer_, frame_, &area, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, prescaled, nullptr, &target);
  } else {
    SDL_RenderCopy(renderer_, frame_, &area, &target);
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace ballistics::sdl
