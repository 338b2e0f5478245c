// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/sdl/sdl_video.h"

#include <SDL.h>

#include <string_view>

#include "display/sdl/sdl_backend.h"

namespace ballistics::sdl {

namespace {

// Drivers that give no window anybody can see.
bool IsInvisibleDriver(std::string_view name) {
  return name == "offscreen" || name == "dummy" || name == "evdev";
}

// A Wayland compositor is looked for through XDG_RUNTIME_DIR or an absolute
// WAYLAND_DISPLAY; without either the Wayland library only prints a complaint of its own.
bool WaylandReachable() {
  const char* runtimeDir = SDL_getenv("XDG_RUNTIME_DIR");
  const char* socket = SDL_getenv("WAYLAND_DISPLAY");
  return (runtimeDir != nullptr && *runtimeDir != '\0') || (socket != nullptr && *socket == '/');
}

}  // namespace

std::string SdlError() {
  const char* error = SDL_GetError();
  return error != nullptr && *error != '\0' ? error : "unknown error";
}

void OpenVideo() {
  if (SDL_Init(SDL_INIT_EVENTS) != 0) throw WindowError(SdlError());
  std::string tried;
  std::string failures;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (IsInvisibleDriver(name) || (name == "wayland" && !WaylandReachable())) continue;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, name.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      const char* chosen = SDL_GetCurrentVideoDriver();
      if (chosen != nullptr && !IsInvisibleDriver(chosen)) return;
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    const std::string error = SdlError();
    tried += (tried.empty() ? "" : ", ") + name;
    if (error != name + " not available") failures += "; " + name + ": " + error;
  }
  SDL_Quit();
  if (tried.empty()) throw WindowError("this SDL has no video driver for a visible window");
  throw WindowError("no display to show it on (tried " + tried + ")" + failures);
}

}  // namespace ballistics::sdl
