// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The hooks of the scripted runner, the tests and the test page into the display services.
// Only those builds link them: the released programs cannot pin the generator.
#pragma once

#include <cstdint>

#include "display/display.h"

namespace ballistics {

// From now on Randomize sets `state` (its low 24 bits) instead of deriving one from its
// seed, and the generator is set to it at once: the runner's `random` step.
void PinRandomState(Display& display, std::uint32_t state);

}  // namespace ballistics
