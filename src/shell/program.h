// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Program entry: start-up, then the screen flow as a loop over screens.
#pragma once

#include "display/display.h"

namespace ballistics {

// Runs the whole program on `display` until EndProgram; returns the exit status.
// Programming errors (DisplayError) propagate to the caller.
int RunProgram(Display& display);

}  // namespace ballistics
