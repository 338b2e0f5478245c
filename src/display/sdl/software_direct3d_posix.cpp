// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/sdl/sdl_paths.h"

namespace ballistics::sdl {

// There is no Direct3D here; OpenGL is judged by the display and the renderer's name.
bool Direct3DIsSoftware() { return false; }

}  // namespace ballistics::sdl
