// The yes/no dialogs: leaving the program (with the farewell) and the offer of a game.
#pragma once

#include "display/display.h"
#include "shell/screen.h"

namespace ballistics {

Screen ExitDialog(Display& display);
Screen GameOfferDialog(Display& display);

}  // namespace ballistics
