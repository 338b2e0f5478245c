// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "display/sdl/sdl_icon.h"

#include <cstdint>
#include <vector>

#include "display/icon.h"
#include "display/picture.h"

namespace ballistics::sdl {

void SetWindowIcon(SDL_Window* window) {
  const std::vector<std::uint8_t> icon = IconPixels();
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kIconSize, kIconSize, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  if (SDL_LockSurface(surface) == 0) {
    auto* const bytes = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < kIconSize; ++y) {
      auto* const row = reinterpret_cast<std::uint32_t*>(bytes + y * surface->pitch);
      for (int x = 0; x < kIconSize; ++x) {
        row[x] = 0xFF000000u | kPalette[icon[static_cast<std::size_t>(y) * kIconSize + x] & 15];
      }
    }
    SDL_UnlockSurface(surface);
    SDL_SetWindowIcon(window, surface);
  }
  SDL_FreeSurface(surface);
}

}  // namespace ballistics::sdl
