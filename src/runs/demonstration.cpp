// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The demonstration: the problem's answer at work. "S = 1273" on the top row and one bombing
// pass released that far before the house, whose bomb comes down on it.
#include "runs/demonstration.h"

#include <cmath>
#include <limits>
#include <string>

#include "display/prompt.h"
#include "display/spoken.h"
#include "scene/flight_model.h"
#include "scene/pass_descriptions.h"
#include "scene/physics/fall.h"
#include "scene/scene.h"

namespace ballistics {

DemonstrationEnd RunDemonstration(Display& display) {
  display.Randomize(display.ClockSeconds());
  display.ClearScreen();
  display.SetMode(GraphicsMode);
  const BlockBuffer bombSprite = MakeBombSprite(display);
  display.ClearScreen();

  DrawScene(display, 400, 80);
  FlightState state;
  state.SkipFactor = 1;
  state.DelayStep = 1.9f;
  const float distance = AnswerDistance();  // metres
  state.ReleaseX = ReleaseXForRoundedDistance(distance);

  display.Locate(1, 1);
  display.PrintLine(std::string(80, ' '));
  display.Locate(1, 1);
  display.PrintText("S =");
  display.PrintNumber(distance);
  display.PrintLine(". ");
  display.Describe("Демонстрация. Расстояние S равно " + Metres(std::lround(distance)) + ".",
                   Said::Screen);

  // Esc only takes the pauses away; the pass always plays to its end.
  const KeyHandler keys = SkipKey;
  display.Describe("Самолёт летит горизонтально.");
  LevelFlight(display, state, keys);
  EraseLevelPlane(display, 0, 14);  // covers the last level plane, x = 3 .. 34
  display.Describe("Самолёт пикирует под углом 30 градусов.");
  Dive(display, state, DiveRules{state.ReleaseX, DiveRow::FromX}, keys);
  display.Describe(ReleaseSentence(PixelsToMetres(kHouseGroundX - state.ReleaseX)));
  display.Describe("Бомба падает.");
  BombFall(display, state,
           FallRules{.TimeStep = 0.07f,
                     .HitProbes = 0,
                     .BombMinX = -std::numeric_limits<float>::infinity(),
                     .BombMaxX = 636},
           keys, bombSprite);
  display.Describe(LandingSentence(LandingOf(state, false)));
  FlyOut(display, state, FlyOutRules{.ExtraLength = 0, .RingLimit = 8, .RingColour = AnyRingColour},
         keys);

  return Ask(display, {.Lines = {{1, 46, "Нажмите <пробел> для продолжения..."}},
                       .Spoken = "Пробел — попробовать самому, escape — выход в меню.",
                       .Keys = {KeyEsc, KeySpace}}) == KeyEsc
             ? DemonstrationEnd::MainMenu
             : DemonstrationEnd::PracticeRun;
}

}  // namespace ballistics
