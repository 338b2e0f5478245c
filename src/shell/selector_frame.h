// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The selector frame: the double-line frame around the selected entry of the main menu and
// of the yes/no dialogs.
#pragma once

#include "display/display.h"

namespace ballistics {

// The frame around the entry on text row `row`, its side bars in columns `column` and
// `column` + 17.
void DrawSelectorFrame(Display& display, int row, int column);

}  // namespace ballistics
