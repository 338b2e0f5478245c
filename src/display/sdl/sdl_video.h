// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Starting SDL's video with a driver that shows a window somebody can see.
#pragma once

#include <string>

namespace ballistics::sdl {

// SDL's last error, or "unknown error".
std::string SdlError();

// Initialises SDL's events and video with the first driver that shows a real window; SDL on
// its own would settle for an offscreen window when there is no display. Throws WindowError
// with the drivers tried and why each failed.
void OpenVideo();

}  // namespace ballistics::sdl
