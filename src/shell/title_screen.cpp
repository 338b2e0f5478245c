// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/title_screen.h"

#include "display/prompt.h"

namespace ballistics {

void StartUp(Display& display) {
  display.ClearScreen();
  display.Randomize(display.ClockSeconds());
}

Screen TitleScreen(Display& display) {
  display.SetMode(GraphicsMode);
  display.Describe(
      "Баллистика: самолёт пикирует и сбрасывает бомбу на дом. Нажмите пробел для "
      "продолжения.",
      Said::Screen);

  // Concentric one-pixel rings grow from the centre through the sixteen colours; space
  // skips the rest of the animation, any other key is read and dropped.
  for (float r = 0; r <= 400; r += 1) {
    if (display.PollKey() == KeySpace) return Screen::MainMenu;
    const int c = RoundHalfEven(r * 15.0f / 400.0f);
    display.DrawCircle(320, 240, r, c);
    display.Delay(1000);
  }

  AwaitSpaceOrTimeOut(
      display, "                        Нажмите <пробел> для продолжения                        ");
  return Screen::MainMenu;
}

void AwaitSpaceOrTimeOut(Display& display, std::string_view text) {
  Ask(display, {.Lines = {{1, 1, text}}, .Keys = {Key{}, KeySpace}, .TimeOut = 5});
}

}  // namespace ballistics
