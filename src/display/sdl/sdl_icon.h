// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The window's icon: the program's own (display/icon.h), so that the taskbar and the window
// switcher show the house and the plane rather than a generic picture.
#pragma once

#include <SDL.h>

namespace ballistics::sdl {

// Gives `window` the program's icon; a window that cannot take it keeps the system's.
void SetWindowIcon(SDL_Window* window);

}  // namespace ballistics::sdl
