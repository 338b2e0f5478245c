// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/sdl/sdl_presenter.h"

#include <limits>

#include "display/output/layout.h"
#include "display/sdl/sdl_backend.h"
#include "display/sdl/sdl_icon.h"
#include "display/sdl/sdl_video.h"

namespace ballistics::sdl {

namespace {

constexpr const char* kWindowTitle = "Баллистика";
constexpr double kDefaultRefreshHz = 60;
// Room kept for the title bar and frame when the starting scale is chosen.
constexpr int kDecorationAllowance = 40;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

Presenter::Presenter(PresentChoice choice, std::FILE* trace, const IconPicture& icon)
    : trace_(trace) {
  schedule_.SetPeriod(1.0 / kDefaultRefreshHz);
  int scale = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = WholeScaleWithin(usable.w, usable.h - kDecorationAllowance);
  }
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kSurfaceWidth * scale, kSurfaceHeight * scale,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) throw WindowError(SdlError());
  SetWindowIcon(window_, icon);
  SDL_SetWindowMinimumSize(window_, kSurfaceWidth / 4, kSurfaceHeight / 4);
  try {
    ChoosePath(choice);
  } catch (...) {
    SDL_DestroyWindow(window_);
    throw;
  }
  // Shown only once its legacy title is right: an OpenGL renderer makes the window anew,
  // and SDL titles it again.
  SetLegacyTitle(window_, kWindowTitle);
  SDL_ShowWindow(window_);
  ReadRefreshRate();

  // Black until the program draws: an empty text screen.
  path_->Present(Picture{}, true, 0);
}

void Presenter::SetTitleNote(const std::string& note) {
  const std::string title = note.empty() ? kWindowTitle : std::string(kWindowTitle) + " — " + note;
  if (!SetLegacyTitle(window_, title.c_str())) SDL_SetWindowTitle(window_, title.c_str());
}

Presenter::~Presenter() {
  path_.reset();
  SDL_DestroyWindow(window_);
}

void Presenter::ChoosePath(PresentChoice choice) {
  if (choice == PresentChoice::Accelerated) {
    path_ = MakeRendererPath(window_, false);
    return;
  }
  // Without a GPU, OpenGL and Direct3D are software rasterisers: the window's surface costs
  // a fraction of their processor time, memory and start-up, so no renderer is made where
  // the display or the system shows there can be none with a GPU behind it.
  if (choice == PresentChoice::ByMachine && !DisplayLacksDirectRendering(window_) &&
      !Direct3DIsSoftware()) {
    path_ = MakeRendererPath(window_, true);
  }
  if (path_ == nullptr) path_ = MakeSurfacePath(window_);
  if (path_ == nullptr) path_ = MakeRendererPath(window_, false);
}

void Presenter::ReadRefreshRate() {
  SDL_DisplayMode mode;
  const int index = SDL_GetWindowDisplayIndex(window_);
  const bool known =
      index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0;
  schedule_.SetPeriod(1.0 / (known ? mode.refresh_rate : kDefaultRefreshHz));
}

void Presenter::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                    SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  FollowRealWindowSize(window_);
  schedule_.RedrawAll();
}

void Presenter::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) ReadRefreshRate();
      // A size told after a fullscreen switch may reach SDL after the window manager's own,
      // later one: every new size is held against the window's real one again, so the last
      // word is always the size the window has.
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) FollowRealWindowSize(window_);
      schedule_.RedrawAll();
      break;
    case SDL_RENDER_DEVICE_RESET:
      path_->Handle(event);
      schedule_.RedrawAll();
      break;
    case SDL_RENDER_TARGETS_RESET:
      schedule_.RedrawAll();
      break;
    default:
      break;
  }
}

double Presenter::PendingFrameTime() const {
  return framePending_ ? schedule_.NextFrameTime() : kInfinity;
}

void Presenter::ShowIfDue(const Picture& picture, double now) {
  framePending_ = schedule_.Pending(picture);
  if (!schedule_.Due(picture, now)) return;  // about one frame per refresh at most
  const std::vector<SDL_Rect>& presented =
      path_->Present(picture, schedule_.Whole(picture), schedule_.ShownVersion());
  if (trace_ != nullptr) {
    for (const SDL_Rect& rect : presented) {
      std::fprintf(trace_, "%.6f %d %d %d %d\n", now, rect.x, rect.y, rect.w, rect.h);
    }
  }
  schedule_.Shown(picture, now);
  framePending_ = false;
}

}  // namespace ballistics::sdl
