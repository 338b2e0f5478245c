// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The problem statement and the two help pages.
#pragma once

#include "display/display.h"
#include "shell/screen.h"

namespace ballistics {

Screen StatementPage(Display& display);
Screen HelpPage1(Display& display);
Screen HelpPage2(Display& display);

}  // namespace ballistics
