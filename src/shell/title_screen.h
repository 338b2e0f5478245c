// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and the title animation of growing coloured circles.
#pragma once

#include "display/display.h"
#include "shell/screen.h"

namespace ballistics {

// Clears the screen and seeds the generator from the clock.
void StartUp(Display& display);
Screen TitleScreen(Display& display);

}  // namespace ballistics
