// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// On its own in the library: the released program, which reads no environment, links none
// of it.
#include <SDL.h>

#include <string_view>

#include "display/sdl/sdl_backend.h"

namespace ballistics {

PresentChoice PresentChoiceFromEnvironment() {
  const char* named = SDL_getenv("BALLISTICS_PRESENT");
  const std::string_view choice = named != nullptr ? named : "";
  if (choice == "software") return PresentChoice::Software;
  if (choice == "accelerated") return PresentChoice::Accelerated;
  return PresentChoice::ByMachine;
}

}  // namespace ballistics
