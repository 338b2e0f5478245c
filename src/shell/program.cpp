#include "shell/program.h"

#include "game/game.h"
#include "runs/demonstration.h"
#include "runs/practice_run.h"
#include "shell/choice_dialog.h"
#include "shell/information_pages.h"
#include "shell/main_menu.h"
#include "shell/screen.h"
#include "shell/title_screen.h"
#include "solution/solution_sheet.h"

namespace ballistics {

namespace {

Screen Show(Screen screen, Display& display) {
  switch (screen) {
    case Screen::Title:
      return TitleScreen(display);
    case Screen::MainMenu:
      return MainMenu(display);
    case Screen::StatementPage:
      return StatementPage(display);
    case Screen::SolutionSheet:
      return ShowSolutionSheet(display);
    case Screen::HelpPage1:
      return HelpPage1(display);
    case Screen::HelpPage2:
      return HelpPage2(display);
    case Screen::Demonstration:
      return RunDemonstration(display);
    case Screen::PracticeRun:
      return RunPracticeRun(display);
    case Screen::GameOfferDialog:
      return GameOfferDialog(display);
    case Screen::Game:
      return PlayGame(display);
    case Screen::ExitDialog:
      return ExitDialog(display);
  }
  return Screen::MainMenu;
}

}  // namespace

int RunProgram(Display& display) {
  try {
    StartUp(display);
    Screen screen = Screen::Title;
    for (;;) screen = Show(screen, display);
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}

}  // namespace ballistics
