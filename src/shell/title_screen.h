// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and the title animation of growing coloured circles.
#pragma once

#include <string_view>

#include "display/display.h"
#include "shell/screen.h"

namespace ballistics {

// Clears the screen and seeds the generator from the clock.
void StartUp(Display& display);
Screen TitleScreen(Display& display);

// The last prompt of the title and of the farewell: `text` on row 1, then waits of at most
// 5 seconds until space, the time-out or a key without a character (Shift); any other key is
// dropped and the wait starts again.
void AwaitSpaceOrTimeOut(Display& display, std::string_view text);

}  // namespace ballistics
