// The game: shots at a randomly placed house, the dive started by key, with a score.
#pragma once

#include "display/display.h"
#include "shell/screen.h"

namespace ballistics {

Screen PlayGame(Display& display);

}  // namespace ballistics
