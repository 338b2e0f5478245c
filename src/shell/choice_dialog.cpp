// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/choice_dialog.h"

#include <string>
#include <string_view>

#include "shell/selector_frame.h"
#include "shell/title_screen.h"

namespace ballistics {

namespace {

constexpr int kFirstRow = 10;
constexpr int kSecondRow = 12;
constexpr const char* kBlank34 = "                                  ";

// An answer as it is said: without the blanks that centre it in its frame.
std::string Spoken(std::string_view answer) {
  const std::size_t first = answer.find_first_not_of(' ');
  return std::string(first == std::string_view::npos ? answer : answer.substr(first));
}

// The dialog as its question and its two answers, the selected one marked.
void OutlineDialog(Display& display, const ChoiceDialogValues& values, bool firstSelected) {
  display.Outline(
      ScreenOutline{.Role = OutlineRole::Dialog,
                    .Title = values.Question,
                    .Items = {{Spoken(values.FirstAnswer), firstSelected},
                              {Spoken(values.SecondAnswer), !firstSelected}},
                    .Keys = "Стрелки вверх и вниз выбирают ответ, Enter подтверждает его."});
}

}  // namespace

Answer ChoiceDialog(Display& display, const ChoiceDialogValues& values) {
  const int x = values.FrameColumn;
  display.ClearScreen();
  if (values.SwitchesToTextMode) display.SetMode(TextMode);
  WriteAt(display, 7, values.QuestionColumn, values.Question);
  WriteAt(display, kFirstRow, x + 2, values.FirstAnswer);
  DrawSelectorFrame(display, kFirstRow, x);
  WriteAt(display, kSecondRow, x + 2, values.SecondAnswer);
  // Keys typed before the question was shown are not answers to it.
  for (int i = 0; i < 3; ++i) display.PollKey();
  display.Describe(std::string(values.Question) + " Ответы: " + Spoken(values.FirstAnswer) + ", " +
                       Spoken(values.SecondAnswer) + ". Выбрано: " + Spoken(values.FirstAnswer) +
                       ". Стрелки вверх и вниз выбирают ответ, Enter подтверждает его.",
                   Said::Screen);
  OutlineDialog(display, values, true);

  int selectedRow = kFirstRow;
  for (;;) {
    display.WaitKey(0);
    const Key k = display.PollKey();
    if (k == KeyDown) selectedRow += 2;
    if (k == KeyUp) selectedRow -= 2;
    if (selectedRow > kSecondRow) selectedRow = kFirstRow;
    if (selectedRow < kFirstRow) selectedRow = kSecondRow;
    // Row 11 always holds a line of the current frame; the other frame line is blanked.
    if (selectedRow == kFirstRow) {
      DrawSelectorFrame(display, kFirstRow, x);
      WriteAt(display, 13, x, kBlank34);
      WriteAt(display, kSecondRow, x, " ");
      WriteAt(display, kSecondRow, x + 17, " ");
    } else {
      WriteAt(display, kFirstRow, x, " ");
      WriteAt(display, kFirstRow, x + 17, " ");
      DrawSelectorFrame(display, kSecondRow, x);
      WriteAt(display, 9, x, kBlank34);
    }
    const std::string answer =
        Spoken(selectedRow == kFirstRow ? values.FirstAnswer : values.SecondAnswer);
    if (k == KeyDown || k == KeyUp) {
      display.Describe(answer, Said::Choice);
      OutlineDialog(display, values, selectedRow == kFirstRow);
    }
    if (k == KeyEnter) {
      display.Describe("Ответ: " + answer + ".");
      return selectedRow == kFirstRow ? Answer::First : Answer::Second;
    }
  }
}

Screen ExitDialog(Display& display) {
  const Answer answer = ChoiceDialog(display, {.Question = "Вы действительно хотите выйти?",
                                               .QuestionColumn = 25,
                                               .FrameColumn = 30,
                                               .FirstAnswer = "     Нет",
                                               .SecondAnswer = "      Да",
                                               .SwitchesToTextMode = false});
  if (answer == Answer::Second) FarewellScreen(display);
  return Screen::MainMenu;
}

Screen GameOfferDialog(Display& display) {
  const Answer answer = ChoiceDialog(display, {.Question = "Вы хотите поиграть в игру?",
                                               .QuestionColumn = 24,
                                               .FrameColumn = 28,
                                               .FirstAnswer = "      Да",
                                               .SecondAnswer = "     Нет",
                                               .SwitchesToTextMode = true});
  // The game goes to the main menu when it ends, just as the practice run does after "Нет".
  return answer == Answer::First ? Screen::Game : Screen::MainMenu;
}

void FarewellScreen(Display& display) {
  display.ClearScreen();
  display.SetMode(GraphicsMode);
  display.Describe("До свидания! Нажмите пробел, чтобы закончить.", Said::Screen);
  // Paced at about one circle per 5 ms, so that the red rings are seen growing.
  for (float r = 0; r <= 400; ++r) {
    if (display.PollKey() == KeySpace) display.EndProgram();
    display.DrawCircle(320, 240, r, Colour::Red);
    display.Pace(0.005);
  }
  // The rings leave the text cursor where the cleared screen put it, on row 1.
  AwaitSpaceOrTimeOut(
      display, "Нажмите <пробел> для продолжения                                                ");
  display.EndProgram();
}

}  // namespace ballistics
