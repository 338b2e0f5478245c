// The worked solution of the problem on one graphics screen.
#pragma once

#include "display/display.h"
#include "shell/screen.h"

namespace ballistics {

Screen ShowSolutionSheet(Display& display);

}  // namespace ballistics
