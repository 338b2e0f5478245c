// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Presenting through SDL's renderer: the picture at 1x in a streaming texture, of which only
// the changed rows are uploaded, drawn crisply into the 4:3 frame and presented whole.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "display/output/layout.h"
#include "display/output/pixels.h"
#include "display/sdl/sdl_backend.h"
#include "display/sdl/sdl_paths.h"
#include "display/sdl/sdl_video.h"

namespace ballistics::sdl {

namespace {

// Builds a renderer for the window, turns it down when hardware is demanded and none is behind it,
// and otherwise wraps it in a path that owns it. Each Present converts the changed bands of
// palette indices into frame_, clears the window and draws the picture, either directly or by way
// of an enlarged texture. Textures belong to the renderer, so they are made after it, released
// before it and made anew when the device is reset. A failed upload is remembered for the
// following Present.
constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

// Whether the renderer draws through an OpenGL that is a software rasteriser.
bool IsSoftwareRasteriser(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  // When in doubt the answer is false, here and below, so a renderer that cannot be identified is
  // kept.
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_ACCELERATED) == 0) return true;
  const std::string_view name = info.name != nullptr ? info.name : "";
  // The prefix also takes in SDL's "opengles" and "opengles2". Other accelerated renderers pass
  // here; Presenter asks Direct3DIsSoftware before it demands hardware.
  if (name.substr(0, 6) != "opengl") return false;
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return false;
  // glGetString answers for the current context and gives null without one; null becomes an empty
  // name, which matches no rasteriser.
  const auto* text = reinterpret_cast<const char*>(getString(kGlRenderer));
  return NamesSoftwareRasteriser(text != nullptr ? text : "");
}

class RendererPath : public PresentPath {
 public:
  explicit RendererPath(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
      // If the query fails, canPrescale_ stays false and Present draws straight from frame_.
      canPrescale_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
      maxTextureWidth_ = info.max_texture_width;
      maxTextureHeight_ = info.max_texture_height;
    }
    try {
      CreateTextures();
    } catch (...) {
      // The destructor does not run when a constructor throws, so the renderer is released here.
      SDL_DestroyRenderer(renderer_);
      throw;
    }
  }
  ~RendererPath() override {
    // Textures go first: destroying the renderer frees its textures too, and the pointers would
    // then dangle.
    if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
    if (frame_ != nullptr) SDL_DestroyTexture(frame_);
    SDL_DestroyRenderer(renderer_);
  }
  RendererPath(const RendererPath&) = delete;
  RendererPath& operator=(const RendererPath&) = delete;

  const std::vector<SDL_Rect>& Present(const Picture& picture, bool whole,
                                       std::uint64_t since) override;
  void Handle(const SDL_Event& event) override {
    // The new frame_ holds no picture yet, so the next Present must be a whole one; Presenter asks
    // for that right after this call.
    if (event.type == SDL_RENDER_DEVICE_RESET) CreateTextures();
  }

 private:
  void CreateTextures();
  SDL_Texture* Prescaled(int width, int height);
  // Whether the rows reached the texture.
  bool Upload(const std::uint8_t* indices, int top, int bottom);

  SDL_Renderer* renderer_;
  SDL_Texture* frame_ = nullptr;      // the picture at 1x, nearest-neighbour sampling
  SDL_Texture* prescaled_ = nullptr;  // the picture at a whole multiple, smoothly sampled
  int prescaledWidth_ = 0;
  int prescaledHeight_ = 0;
  bool canPrescale_ = false;
  int maxTextureWidth_ = 0;
  int maxTextureHeight_ = 0;
  std::vector<std::uint8_t> indices_;
  std::vector<SDL_Rect> presented_;
  // Presenter counts the picture as shown even if an upload failed; without this flag the lost
  // rows would stay stale until they changed again.
  bool missed_ = false;
};

void RendererPath::CreateTextures() {
  if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
  if (frame_ != nullptr) SDL_DestroyTexture(frame_);
  prescaled_ = nullptr;
  prescaledWidth_ = prescaledHeight_ = 0;
  frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                             kSurfaceWidth, kSurfaceHeight);
  if (frame_ == nullptr) throw WindowError(SdlError());
  SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
}

// Keeps one texture and remakes it only when the size changes, as after a resize. A failed
// creation returns null, and the next call tries again.
SDL_Texture* RendererPath::Prescaled(int width, int height) {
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

bool RendererPath::Upload(const std::uint8_t* indices, int top, int bottom) {
  // Both ends are inclusive: top 10 and bottom 14 lock 5 rows.
  const SDL_Rect area{0, top, kSurfaceWidth, bottom - top + 1};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(frame_, &area, &pixels, &pitch) != 0) return false;
  for (int y = top; y <= bottom; ++y) {
    // The locked memory begins at row top, not at row 0 of the texture, hence y - top. It is
    // write-only, so every pixel of the area has to be filled.
    auto* row =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + (y - top) * pitch);
    ToPixels(indices + static_cast<std::size_t>(y) * kSurfaceWidth, kSurfaceWidth, kArgbPalette,
             row);
  }
  SDL_UnlockTexture(frame_);
  return true;
}

const std::vector<SDL_Rect>& RendererPath::Present(const Picture& picture, bool whole,
                                                   std::uint64_t since) {
  const int height = picture.Height();
  const std::uint8_t* indices = PictureIndices(picture, indices_);
  // A frame whose rows could not all be uploaded is followed by a whole one.
  const bool all = whole || missed_;
  missed_ = false;
  ForEachChangedBand(picture, all, since, [&](int top, int bottom) {
    if (!Upload(indices, top, bottom)) missed_ = true;
  });

  // Only the picture's own rows are drawn; in a picture shorter than kSurfaceHeight, the rows of
  // frame_ below it may hold an earlier one.
  const SDL_Rect area{0, 0, kSurfaceWidth, height};
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  const PresentRect rect = FitPicture(outputWidth, outputHeight);
  const SDL_Rect target{rect.X, rect.Y, rect.Width, rect.Height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // SDL does not keep the back buffer after a present, so the black around the picture and the
  // picture itself are drawn again each time.
  SDL_RenderClear(renderer_);

  const Enlargement enlargement =
      EnlargementFor(rect, kSurfaceWidth, height, maxTextureWidth_, maxTextureHeight_);
  SDL_Texture* prescaled =
      enlargement.Whole || !canPrescale_
          ? nullptr
          : Prescaled(kSurfaceWidth * enlargement.Across, height * enlargement.Down);
  // If the texture cannot be made or cannot become the target, the frame is still shown, by the
  // direct copy below.
  if (prescaled != nullptr && SDL_SetRenderTarget(renderer_, prescaled) == 0) {
    // Nearest neighbour up to a whole multiple, then a smooth reduction to the frame.
    SDL_RenderCopy(renderer_, frame_, &area, nullptr);
    // The window must be the target again before the enlarged texture is drawn and presented.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, prescaled, nullptr, &target);
  } else {
    SDL_RenderCopy(renderer_, frame_, &area, &target);
  }
  SDL_RenderPresent(renderer_);
  // The whole output is reported however few rows were uploaded. The reference returned is to a
  // member that the next Present overwrites.
  presented_.assign(1, SDL_Rect{0, 0, outputWidth, outputHeight});
  return presented_;
}

}  // namespace

// Matches case-sensitively anywhere in the name, since drivers add details: "llvmpipe (LLVM, 256
// bits)" counts, an empty name does not.
bool NamesSoftwareRasteriser(std::string_view name) {
  for (const std::string_view rasteriser : {"llvmpipe", "lavapipe", "softpipe", "swrast",
                                            "Basic Render Driver", "Basic Display", "WARP"}) {
    if (name.find(rasteriser) != std::string_view::npos) return true;
  }
  return false;
}

std::unique_ptr<PresentPath> MakeRendererPath(SDL_Window* window, bool requireHardware) {
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (renderer != nullptr && requireHardware && IsSoftwareRasteriser(renderer)) {
    // The refused renderer is destroyed before returning, as SDL does not allow a window's surface
    // to be used alongside a renderer, and Presenter tries the surface next.
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  if (renderer == nullptr && requireHardware) return nullptr;
  // Reached only without requireHardware: SDL's own software renderer is the last resort before
  // the throw.
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) throw WindowError(SdlError());
  return std::make_unique<RendererPath>(renderer);
}

}  // namespace ballistics::sdl
