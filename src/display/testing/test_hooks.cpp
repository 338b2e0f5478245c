// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/testing/test_hooks.h"

namespace ballistics {

void PinRandomState(Display& display, std::uint32_t state) {
  display.randomPinned_ = true;
  display.pinnedState_ = state & 0xFFFFFFu;
  display.randomState_ = display.pinnedState_;
}

}  // namespace ballistics
