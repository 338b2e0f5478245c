// The window and what it shows: the colour-index picture turned into colours only here and
// scaled crisply into a 4:3 frame (sdl_layout.h), at most one frame per display refresh.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "display/picture.h"

namespace ballistics::sdl {

class Presenter {
 public:
  // Opens the window titled "Баллистика" at the largest whole scale the screen holds, black
  // until the program draws. SDL's video must be open. Throws WindowError.
  Presenter();
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Shows `picture` at `now` if it differs from what the window shows (or the window needs a
  // whole redraw) and a refresh period has passed since the last frame; otherwise a changed
  // picture is held back as pending.
  void ShowIfDue(const Picture& picture, double now);
  // When a held-back frame may be shown (infinity: none is held back).
  double PendingFrameTime() const;

  // Window events that ask for a whole frame: exposes, resizes, a new display.
  void Handle(const SDL_Event& event);
  void ToggleFullscreen();

 private:
  void Present(const Picture& picture);
  void CreateTextures();
  SDL_Texture* Prescaled(int width, int height);
  void ReadRefreshRate();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;      // the picture at 1x, nearest-neighbour sampling
  SDL_Texture* prescaled_ = nullptr;  // the picture at a whole multiple, smoothly sampled
  int prescaledWidth_ = 0;
  int prescaledHeight_ = 0;
  bool canPrescale_ = false;
  int maxTextureWidth_ = 0;
  int maxTextureHeight_ = 0;
  std::vector<std::uint8_t> indices_;

  double refreshPeriod_ = 0;
  double lastPresent_ = 0;
  bool shownAny_ = false;
  std::uint64_t shownVersion_ = 0;
  DisplayMode shownMode_ = TextMode;
  bool redraw_ = true;
  bool framePending_ = false;
};

}  // namespace ballistics::sdl
