#include "solution/solution_sheet.h"

namespace ballistics {

namespace {

// Until this screen is built: says so and goes back to the main menu on any key.
Screen Placeholder(Display& display, const char* name) {
  display.ClearScreen();
  display.SetMode(TextMode);
  display.Locate(12, 20);
  display.PrintText(name);
  display.PrintLine(" - not built yet; any key returns to the menu");
  display.WaitKey(0);
  display.PollKey();
  return Screen::MainMenu;
}

}  // namespace

Screen ShowSolutionSheet(Display& display) { return Placeholder(display, "SolutionSheet"); }

}  // namespace ballistics
