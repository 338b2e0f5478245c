// The main menu with its selector frame and the screen saver.
#pragma once

#include "display/display.h"
#include "shell/screen.h"

namespace ballistics {

// Shows the menu afresh (item 1 selected, up to three typed-ahead keys dropped) and returns
// the screen of the item opened with Enter. Idle for 15 seconds, it runs the screen saver.
Screen MainMenu(Display& display);

// The double-line frame around the entry on text row `row`, its side bars in columns
// `column` and `column` + 17; shared by the menu and the yes/no dialogs.
void DrawSelectorFrame(Display& display, int row, int column);

}  // namespace ballistics
