// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The yes/no dialogs: leaving the program (with the farewell) and the offer of a game.
#pragma once

#include "display/display.h"
#include "shell/screen.h"

namespace ballistics {

// What one yes/no dialog shows. The answers stand on rows 10 and 12 from column
// FrameColumn + 2; the selector frame spans columns FrameColumn .. FrameColumn + 17.
struct ChoiceDialogValues {
  const char* Question;
  int QuestionColumn;  // on row 7
  int FrameColumn;
  const char* FirstAnswer;
  const char* SecondAnswer;
  bool SwitchesToTextMode;  // opened from a screen in GraphicsMode
};

enum class Answer { First, Second };

// Shows the dialog with the first answer selected and returns the answer confirmed with
// Enter; the arrows move the frame to the other answer.
Answer ChoiceDialog(Display& display, const ChoiceDialogValues& values);

// "Нет" goes back to the main menu; "Да" shows the farewell and ends the program.
Screen ExitDialog(Display& display);
// "Да" starts the game; "Нет" ends the practice run that opened it, back to the main menu.
Screen GameOfferDialog(Display& display);

// Red circles, a prompt and at most 5 seconds' wait; then EndProgram.
[[noreturn]] void FarewellScreen(Display& display);

}  // namespace ballistics
