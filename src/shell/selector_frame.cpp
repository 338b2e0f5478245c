// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/selector_frame.h"

namespace ballistics {

// Draws the bars on the entry's row and the edges on the rows above and below, leaving the 16
// cells between the bars untouched.
void DrawSelectorFrame(Display& display, int row, int column) {
  WriteAt(display, row, column, "║");
  WriteAt(display, row - 1, column, "╔════════════════╗");
  WriteAt(display, row + 1, column, "╚════════════════╝");
  WriteAt(display, row, column + 17, "║");
}

}  // namespace ballistics
