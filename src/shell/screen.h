// The screens of the program. Each screen is one function that returns the screen to show
// next; the entry point runs them in a loop, so screens never nest.
#pragma once

namespace ballistics {

enum class Screen {
  Title,
  MainMenu,
  StatementPage,
  SolutionSheet,
  HelpPage1,
  HelpPage2,
  Demonstration,
  PracticeRun,
  GameOfferDialog,
  Game,
  ExitDialog,
};

}  // namespace ballistics
