// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu and its screen saver.
#pragma once

#include <cstdint>

#include "display/display.h"
#include "shell/screen.h"

namespace ballistics {

// Whether the menu was shown before in this run of the program. The picture is the same;
// only the words differ: the first visit names every item and the keys, a later one only the
// item selected.
enum class MenuVisit : std::uint8_t { First, Again };

// Shows the menu afresh (item 1 selected, up to three typed-ahead keys dropped) and returns
// the screen of the item opened with Enter. Idle for 15 seconds, it runs the screen saver.
Screen MainMenu(Display& display, MenuVisit visit = MenuVisit::First);

}  // namespace ballistics
