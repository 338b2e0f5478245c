// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The practice run: the pupil types a release distance and watches the pass.
#pragma once

#include "display/display.h"

namespace ballistics {

// Pass after pass until the pupil leaves with Esc (at the distance entry or after a pass);
// the game offer comes next.
void RunPracticeRun(Display& display);

}  // namespace ballistics
