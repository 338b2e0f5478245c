// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The practice run: the pupil types a release distance, watches the pass at that distance
// and reads whether the bomb hit; Enter tries again, Esc leaves through the game offer.
#include "runs/practice_run.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "display/ascii.h"
#include "display/prompt.h"
#include "display/spoken.h"
#include "scene/flight_model.h"
#include "scene/pass_descriptions.h"
#include "scene/physics/fall.h"
#include "scene/scene.h"

namespace ballistics {

namespace {

// The typed release distance in metres, or nothing when the pupil leaves with Esc.
std::optional<float> DistanceEntry(Display& display) {
  for (;;) {
    display.Locate(1, 1);
    // Padded to 69 characters: blanks earlier digits and messages.
    display.PrintLine("Введите значение расстояния s =                                      ");
    display.Describe(
        "Введите расстояние s в метрах, на котором надо сбросить бомбу, и нажмите Enter. "
        "Escape — выход.",
        Said::Screen);
    int entryColumn = 32;
    std::string typedDigits;
    bool restart = false;
    Key key;
    do {
      // Digits typed ahead are taken at once: a wait ends only at a new press, so waiting
      // first would hold every key typed quickly behind the one before it.
      key = display.PollKey();
      if (key.Empty()) {
        display.WaitKey(0);
        key = display.PollKey();
      }
      if (key.Empty()) continue;
      if (key == KeyBackspace || key == KeyAltQ) {  // drops every digit typed so far
        restart = true;
        break;
      }
      if (key == KeyEsc) return std::nullopt;
      if (key.IsCharacter() && IsDigit(static_cast<char>(key.Code()))) {
        const std::string digit(1, static_cast<char>(key.Code()));
        display.Locate(1, entryColumn);
        display.PrintLine(digit);
        typedDigits += digit;
        ++entryColumn;
      }
    } while (key != KeyEnter && typedDigits.size() < 20);
    if (restart) continue;

    // Leading zeros are allowed; no digits at all is 0.
    const float s = typedDigits.empty() ? 0.0f : std::strtof(typedDigits.c_str(), nullptr);
    if (s > 1789.12f) {
      display.Locate(1, 1);
      display.PrintText("Значение слишком велико. Задайте расстояние от 0 до");
      display.PrintNumber(std::floor(1789.12f));
      display.PrintLine(std::string(23, ' '));  // the row is 80 characters
      // Every key but Enter is swallowed while the message stands.
      Ask(display, {.Spoken = "Значение слишком велико. Задайте расстояние от 0 до " +
                              Metres(static_cast<long>(std::floor(1789.12f))) + ". Нажмите Enter.",
                    .Kind = Said::Screen,
                    .Keys = {KeyEnter},
                    .Read = PromptRead::Polled});
      continue;
    }
    return s;
  }
}

}  // namespace

void RunPracticeRun(Display& display) {
  display.Randomize(display.ClockSeconds());
  display.ClearScreen();
  display.SetMode(GraphicsMode);
  const BlockBuffer bombSprite = MakeBombSprite(display);

  // Esc takes the pauses away for the rest of the pass; + and - change the speed.
  const KeyHandler keys = SayingSpeedKeys(display, [](const Key& key, FlightState& flight) {
    ApplySpeedKey(key, flight);
    return SkipKey(key, flight);
  });

  for (;;) {  // one attempt
    display.ClearScreen();
    DrawScene(display, 400, 70);
    FlightState state;
    state.SkipFactor = 1;
    state.DelayStep = 1.5f;

    display.Locate(1, 1);
    display.PrintLine(std::string(80, ' '));
    const std::optional<float> s = DistanceEntry(display);
    if (!s) return;

    state.ReleaseX = ReleaseXForDistance(*s);
    state.DiveCount = 0;
    display.Describe("Расстояние s равно " + Metres(std::lround(*s)) + ".", Said::Screen);
    display.Describe("Самолёт летит горизонтально.");
    LevelFlight(display, state, keys);
    // The text band and whatever of the plane touches it become sky.
    display.FloodFill(1, 1, state.SkyColour, state.SkyColour);
    EraseLevelPlane(display, state.PlaneX, 14);
    display.Describe("Самолёт пикирует.");
    Dive(display, state, DiveRules{state.ReleaseX, DiveRow::FromCount}, keys);
    display.Describe(ReleaseSentence(*s));
    display.Describe("Бомба падает.");

    display.Locate(1, 1);
    display.PrintLine(std::string(80, ' '));
    BombFall(display, state,
             FallRules{.TimeStep = 0.09f, .HitProbes = 1, .BombMinX = 2, .BombMaxX = 636}, keys,
             bombSprite);
    ShowVerdict(display, state);

    const float ringLimit = 6 + 14 * display.Random();
    FlyOut(display, state,
           FlyOutRules{
               .ExtraLength = 100, .RingLimit = ringLimit, .RingColour = YellowOrRedRingColour},
           keys);

    // The first line is padded to 31 characters.
    if (Ask(display,
            {.Lines = {{1, 1, "<enter> - повторить,           "}, {1, 21, " <escape> - в меню"}},
             .Spoken = "Enter — повторить, escape — в меню.",
             .Keys = {KeyEnter, KeyEsc}}) == KeyEsc) {
      return;
    }
  }
}

}  // namespace ballistics
