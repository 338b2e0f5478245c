// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The demonstration: one bombing pass released 1273 m before the house.
#pragma once

#include "display/display.h"

namespace ballistics {

// How the demonstration ended: space asked for the practice run, Esc for the main menu.
enum class DemonstrationEnd { PracticeRun, MainMenu };

DemonstrationEnd RunDemonstration(Display& display);

}  // namespace ballistics
