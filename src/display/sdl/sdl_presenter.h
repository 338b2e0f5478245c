// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window and what it shows: the colour-index picture turned into colours only here and
// scaled crisply into a 4:3 frame (display/output/layout.h), at most one frame per display refresh,
// through SDL's accelerated renderer where there is a GPU and the window's own surface where
// there is none (sdl_paths.h). Only the rows that changed since the last frame are
// presented, except after a new mode, a resize, an expose or a fullscreen switch.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "display/backend.h"
#include "display/output/frame_schedule.h"
#include "display/picture.h"
#include "display/sdl/sdl_backend.h"
#include "display/sdl/sdl_paths.h"

namespace ballistics::sdl {

class Presenter {
 public:
  // Opens the window titled "Баллистика" at the largest whole scale the screen holds, black
  // until the program draws. SDL's video must be open. With `trace`, each presentation is
  // written to it as "<seconds> <x> <y> <width> <height>" lines, one per window rectangle.
  // The window takes `icon` as its icon. Throws WindowError.
  explicit Presenter(PresentChoice choice = PresentChoice::ByMachine, std::FILE* trace = nullptr,
                     const IconPicture& icon = {});
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Shows `picture` at `now` if it differs from what the window shows (or the window needs a
  // whole redraw) and about a refresh period has passed since the last frame; otherwise a
  // changed picture is held back as pending.
  void ShowIfDue(const Picture& picture, double now);
  // When a held-back frame may be shown (infinity: none is held back).
  double PendingFrameTime() const;
  // The time kept between two frames.
  double Period() const { return schedule_.Period(); }
  // At most one frame per `seconds`, however fast the display refreshes (0: per refresh).
  void SetShortestFramePeriod(double seconds) { schedule_.SetShortestPeriod(seconds); }

  // Window events that ask for a whole frame: exposes, resizes, a new display.
  void Handle(const SDL_Event& event);
  void ToggleFullscreen();
  // "Баллистика", or "Баллистика — " and `note`.
  void SetTitleNote(const std::string& note);
  SDL_Window* Window() const { return window_; }

 private:
  void ChoosePath(PresentChoice choice);
  void ReadRefreshRate();

  SDL_Window* window_ = nullptr;
  std::unique_ptr<PresentPath> path_;
  std::FILE* trace_ = nullptr;

  FrameSchedule schedule_;  // paced by the display's refresh
  bool framePending_ = false;
};

}  // namespace ballistics::sdl
