// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The window's icon: the program's own, drawn by the entry point, so that the taskbar and the
// window switcher show the house and the plane rather than a generic picture.
#pragma once

#include <SDL.h>

#include "display/backend.h"

namespace ballistics::sdl {

// Gives `window` the icon; a window that cannot take it, or an empty icon, keeps the system's.
void SetWindowIcon(SDL_Window* window, const IconPicture& icon);

}  // namespace ballistics::sdl
