// The demonstration: one bombing pass released 1273 m before the house.
#pragma once

#include "display/display.h"
#include "shell/screen.h"

namespace ballistics {

Screen RunDemonstration(Display& display);

}  // namespace ballistics
