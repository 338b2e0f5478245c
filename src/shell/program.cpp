// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/program.h"

#include <utility>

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

Screen Show(Screen screen, Display& display, MenuVisit& menuVisit) {
  switch (screen) {
    case Screen::Title:
      return TitleScreen(display);
    case Screen::MainMenu:
      return MainMenu(display, std::exchange(menuVisit, MenuVisit::Again));
    case Screen::StatementPage:
      return StatementPage(display);
    case Screen::SolutionSheet:
      ShowSolutionSheet(display);
      return Screen::MainMenu;
    case Screen::HelpPage1:
      return HelpPage1(display);
    case Screen::HelpPage2:
      return HelpPage2(display);
    case Screen::Demonstration:
      return RunDemonstration(display) == DemonstrationEnd::PracticeRun ? Screen::PracticeRun
                                                                        : Screen::MainMenu;
    case Screen::PracticeRun:
      RunPracticeRun(display);
      return Screen::GameOfferDialog;
    case Screen::GameOfferDialog:
      return GameOfferDialog(display);
    case Screen::Game:
      // Whoever opened the game, the main menu or the offer after the practice run, goes on
      // with the main menu.
      PlayGame(display);
      return Screen::MainMenu;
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
    // The only thing one screen's visit leaves for the next: whether the menu's words were heard.
    MenuVisit menuVisit = MenuVisit::First;
    for (;;) screen = Show(screen, display, menuVisit);
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}

}  // namespace ballistics
