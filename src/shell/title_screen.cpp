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

  // Space, the time-out or a key without a character (Shift) leads on; any other key is
  // dropped and the wait starts again.
  Ask(display,
      {.Lines =
           {{1, 1,
             "                        Нажмите <пробел> для продолжения                        "}},
       .Keys = {Key{}, KeySpace},
       .TimeOut = 5});
  return Screen::MainMenu;
}

}  // namespace ballistics
