// The main menu with its selector frame and the screen saver.
#pragma once

#include "display/display.h"
#include "shell/screen.h"

namespace ballistics {

Screen MainMenu(Display& display);

}  // namespace ballistics
