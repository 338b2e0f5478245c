// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program's icon, drawn with its own display services: the scene's house, level plane
// and bomb, the bomb on its way down, on sky over the ground. The
// desktop files (tools/make_icon) and the window's icon are both this picture.
#pragma once

#include "display/backend.h"
#include "display/display.h"

namespace ballistics {

inline constexpr int kIconSize = 64;

// Draws the icon into the top left kIconSize x kIconSize pixels, in GraphicsMode.
void DrawIcon(Display& display);

// The icon drawn on a display of its own.
IconPicture DrawIcon();

}  // namespace ballistics
