// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu and its screen saver.
#pragma once

#include "display/display.h"
#include "shell/screen.h"

namespace ballistics {

// Shows the menu afresh (item 1 selected, up to three typed-ahead keys dropped) and returns
// the screen of the item opened with Enter. Idle for 15 seconds, it runs the screen saver.
Screen MainMenu(Display& display);

}  // namespace ballistics
