// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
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
