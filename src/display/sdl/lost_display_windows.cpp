// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// On Windows the display does not go away under a window; SDL reports what happens to it.
#include "display/sdl/lost_display.h"

namespace ballistics::sdl {

void WatchForLostDisplay() {}
void StopWatchingForLostDisplay() {}

}  // namespace ballistics::sdl
