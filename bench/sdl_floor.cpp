// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// wine.sh's bare SDL program: SDL's video alone, a 640x480 window and one black fill of its
// surface, presented as the program presents without a renderer. Its first picture is SDL's
// start on Windows above the bare Windows window (win32_floor.cpp), with none of the
// program's own work.
//   bench/wine.sh build/windows-bench/sdl-floor.exe
// Its own main, as the program's: no SDL2main.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "floor_trace.h"

int main(int, char**) {
  constexpr int kWidth = 640;
  constexpr int kHeight = 480;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("sdl-floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kWidth, kHeight, 0);
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr) return 1;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window);
  floor_trace::FirstPicture(kWidth, kHeight);
  for (SDL_Event event; SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT;) {
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
