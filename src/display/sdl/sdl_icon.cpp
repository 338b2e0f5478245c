// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "display/sdl/sdl_icon.h"

#include <cstdint>

#include "display/output/pixels.h"

namespace ballistics::sdl {

// Converts the square palette-index icon to a 32-bit ARGB surface and hands it to SDL. A size of
// zero or less, a pixel count other than size squared, or a failed allocation or lock leaves the
// window's icon as it was.
void SetWindowIcon(SDL_Window* window, const IconPicture& icon) {
  const int size = icon.Size;
  if (size <= 0 || icon.Pixels.size() != static_cast<std::size_t>(size) * size) return;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  if (SDL_LockSurface(surface) == 0) {
    auto* const bytes = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < size; ++y) {
      // Surface rows are stepped by pitch, in bytes, since SDL may pad them; the source rows are
      // packed.
      ToPixels(icon.Pixels.data() + static_cast<std::size_t>(y) * size,
               static_cast<std::size_t>(size), kArgbPalette,
               reinterpret_cast<std::uint32_t*>(bytes + y * surface->pitch));
    }
    SDL_UnlockSurface(surface);
    SDL_SetWindowIcon(window, surface);
  }
  SDL_FreeSurface(surface);
}

}  // namespace ballistics::sdl
