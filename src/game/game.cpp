// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game: the house stands at a random place, the plane crosses the sky again and again,
// and space starts the dive; the bomb is released by itself at the end of the dive and judged
// by the colours under it. Shots are numbered, and the score can be seen between shots.
#include "game/game.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "display/prompt.h"
#include "display/spoken.h"
#include "scene/pass_cues.h"
#include "scene/pass_descriptions.h"

namespace ballistics {

namespace {

// The fastest picture the speed keys allow.
constexpr float kMaxDelayStep = 4;

// On a Russian layout the keys of S and M type these letters (code page 866): «Ы», «ы» and
// «Ь» (Shift and the M key), which the game takes as S, s and M, so that a pupil need not
// switch the layout to play.
constexpr Key KeyCapitalYeru = Key::Character(0x9B);      // Ы
constexpr Key KeySmallYeru = Key::Character(0xEB);        // ы
constexpr Key KeyCapitalSoftSign = Key::Character(0x9C);  // Ь

// During the dive and the fall: Esc takes the pauses away for the rest of the shot, the
// capital M (not m) leaves for the main menu, + and - change the speed.
KeyOutcome DiveKeys(const Key& key, FlightState& flight) {
  SkipKey(key, flight);
  if (key == 'M' || key == KeyCapitalSoftSign) return KeyOutcome::Leave;
  ApplySpeedKey(key, flight, kMaxDelayStep);
  return KeyOutcome::Continue;
}

// During the fly-out there is no way out: Esc only takes the pauses away. The fly-out polls a
// second time after the ring, where only Esc counts (SkipKey) and any other key is lost.
KeyOutcome FlyOutKeys(const Key& key, FlightState& flight) {
  ApplySpeedKey(key, flight, kMaxDelayStep);
  return SkipKey(key, flight);
}

// The box telling what the game is about; space goes on, Esc goes back to the menu.
bool Introduction(Display& display) {
  display.ClearScreen();
  return Ask(display,
             {.Lines = {{9, 20, "╔══════════════════════════════════════════════╗"},
                        {10, 20, "║ Сейчас вы попадёте в игру, в которой поло-   ║"},
                        {11, 20, "║ жение дома задаёт генератор случайных чисел. ║"},
                        {12, 20, "║ Когда вы нажмёте <пробел>, самолёт начнёт    ║"},
                        {13, 20, "║ пикировать. Попасть в дом не так то просто!  ║"},
                        {14, 20, "╚══════════════════════════════════════════════╝"},
                        {20, 14, "Нажмите <пробел> для продолжения или <esc> для выхода в меню."}},
              .Spoken = "Игра. Сейчас вы попадёте в игру, в которой положение дома задаёт "
                        "генератор случайных чисел. Когда вы нажмёте пробел, самолёт начнёт "
                        "пикировать. Попасть в дом не так то просто! Нажмите пробел для "
                        "продолжения или escape для выхода в меню. Во время пикирования и "
                        "падения бомбы буква M возвращает в меню.",
              .Kind = Said::Screen,
              .Keys = {KeyEsc, KeySpace}}) == KeySpace;
}

// A new scene with the house at a random place, fresh pauses and the next shot number.
void SetUpShot(Display& display, GameState& game) {
  display.ClearScreen();
  // The game goes on with the generator's sequence as it stands; it never seeds it.
  game.HouseX = DrawScene(display, std::nullopt, 80);
  game.Flight = FlightState{};
  game.Flight.SkipFactor = 1;
  game.Flight.DelayStep = 1.5f;
  game.Flight.Cues.HouseX = game.HouseX;
  game.ResultText = "";
  game.ShotCount = game.ShotCount + 1;

  display.Locate(1, 1);
  display.PrintLine(std::string(80, ' '));
  game.FlightPosition = 1;
  display.Locate(1, 1);
  display.PrintText("Нажмите <пробел>, чтобы начать...                     №");
  display.PrintNumber(game.ShotCount);
  display.NewLine();
  display.Describe("Выстрел номер " + std::to_string(static_cast<long>(game.ShotCount)) +
                       ". Дом стоит в " + InMetres(std::lround(PixelsToMetres(game.HouseX))) +
                       " от левого края. Нажмите пробел, чтобы начать.",
                   Said::Screen);
}

// Polls until space (true) or Esc (false).
bool WaitToStart(Display& display, GameState& game) {
  if (Ask(display, {.Keys = {KeyEsc, KeySpace}, .Read = PromptRead::Polled}) == KeyEsc) {
    return false;
  }
  display.Locate(1, 1);
  display.PrintText("Нажмите пробел, чтобы начать пикировать               №");
  display.PrintNumber(game.ShotCount);
  display.PrintLine(std::string(15, ' '));
  display.Describe("Самолёт летит слева направо. Нажмите пробел, чтобы начать пикировать.",
                   Said::Screen);
  return true;
}

// The plane crosses the sky at y = 14 one pixel per frame, starting again at the left after
// the right edge, until space (true) starts the dive or Esc (false) leaves the game.
bool CrossTheSky(Display& display, GameState& game) {
  FlightState& flight = game.Flight;
  for (;;) {
    game.FlightPosition = game.FlightPosition + 1;
    // The plane that left at the right edge stays there; only its pixel (639, 14) shows.
    if (game.FlightPosition > 650) {
      game.FlightPosition = 1;
      display.Describe("Самолёт начинает полёт снова.");
    }
    DrawLevelPlane(display, game.FlightPosition - 10, 14);
    CuePlane(display, flight.Cues, game.FlightPosition - 10, 14);
    const Key key = display.PollKey();
    const float delayStep = flight.DelayStep;
    ApplySpeedKey(key, flight, kMaxDelayStep);
    DescribeSpeedKey(display, key, delayStep, flight.DelayStep);
    if (key == KeyEsc) {
      CueQuiet(display);
      return false;
    }
    FrameDelay(display, flight, kLevelPause);
    if (key == KeySpace) return true;
  }
}

// Space starts the next shot (true), Esc ends the game (false), s or S shows the score and
// the prompt waits on.
bool EndOfShotPrompt(Display& display, GameState& game) {
  const std::vector<Key> keys = {
      KeySpace, KeyEsc, Key::Character('s'), Key::Character('S'), KeySmallYeru, KeyCapitalYeru};
  Key key = Ask(display, {.Lines = {{1, 1, "<s> - счёт, <пробел> - продолжить, <esc> - выйти"}},
                          .Spoken = "Буква S — счёт, пробел — следующий выстрел, escape — выйти.",
                          .Keys = keys});
  while (key != KeySpace && key != KeyEsc) {
    ShowScore(display, game);
    key = Ask(display, {.Keys = keys});
  }
  return key == KeySpace;
}

}  // namespace

PhaseResult DiveAndDrop(Display& display, GameState& game) {
  FlightState& flight = game.Flight;
  const float p = game.FlightPosition;
  // The sounds and the landing are placed against this shot's house.
  flight.Cues.HouseX = game.HouseX;

  // The text band of row 1 becomes sky again, so that the dive shows over it.
  EraseLevelPlane(display, p - 10, 14);
  display.Locate(1, 1);
  display.PrintLine(std::string(54, ' '));
  display.FloodFill(1, 1, flight.SkyColour, flight.SkyColour);

  // The dive's frames have their reference points at (P + E - 10, E / 2 + 4).
  display.Describe("Самолёт пикирует.");
  if (Dive(display, flight, DiveRules{p + 30, DiveRow::FromCount},
           SayingSpeedKeys(display, DiveKeys)) == PhaseResult::Left) {
    return PhaseResult::Left;
  }

  // The bomb leaves one pixel past the dive's last frame.
  flight.ReleaseX = p + 31;
  display.Locate(1, 1);
  display.PrintLine(std::string(80, ' '));
  display.Locate(1, 1);
  display.PrintText(std::string(54, ' ') + "№");
  display.PrintNumber(game.ShotCount);
  display.PrintLine(std::string(15, ' '));

  // Two probes: beside the bomb's centre and 8 pixels to its right, where the house's left
  // wall meets the bomb's path while the bomb passes it.
  const double releaseMetres = PixelsToMetres(game.HouseX - flight.ReleaseX);
  display.Describe(ReleaseSentence(releaseMetres));
  display.Describe("Бомба падает.");
  if (BombFall(display, flight, FallRules{.TimeStep = 0.09f, .HitProbes = 2},
               SayingSpeedKeys(display, DiveKeys), game.BombSprite) == PhaseResult::Left) {
    return PhaseResult::Left;
  }
  game.ResultText = ShowVerdict(display, flight);
  if (game.ResultText.empty()) {
    game.MissCount = game.MissCount + 1;
  } else {
    game.HitCount = game.HitCount + 1;
  }

  // 40 frames past the screen's edge, so that the plane leaves it wholly; rings of radius
  // 0 to 8, yellow or red at even odds, whether the bomb hit or not.
  FlyOut(display, flight,
         FlyOutRules{.ExtraLength = 40, .RingLimit = 8, .RingColour = YellowOrRedRingColour},
         SkipKey, SayingSpeedKeys(display, FlyOutKeys));
  return PhaseResult::Done;
}

void ShowScore(Display& display, GameState& game) {
  display.Locate(1, 1);
  display.PrintText("<пробел> - продолжить, <esc> - выйти. Выстрелов:");
  display.PrintNumber(game.ShotCount);
  display.PrintLine(std::string(4, ' '));
  display.Locate(1, 53);
  display.PrintLine(std::string(10, ' '));
  display.Locate(1, 63);
  display.PrintLine(std::string(15, ' '));  // the verdict goes
  display.Locate(1, 60);
  display.PrintText("Плох.:");
  display.PrintNumber(game.HitCount);
  display.PrintText(":");
  display.PrintNumber(game.MissCount);
  display.PrintLine(":Хор.");
  display.Describe("Счёт. Выстрелов: " + std::to_string(static_cast<long>(game.ShotCount)) +
                       ". Попаданий: " + std::to_string(static_cast<long>(game.HitCount)) +
                       ", промахов: " + std::to_string(static_cast<long>(game.MissCount)) +
                       ". Счёт обнулён. Пробел — следующий выстрел, escape — выйти.",
                   Said::Screen);
  // Showing the score starts a new series; its first shot is number 1.
  game.HitCount = 0;
  game.MissCount = 0;
  game.ShotCount = 0;
}

void PlayGame(Display& display) {
  if (!Introduction(display)) return;

  // The picture mode and the bomb image, once per visit.
  GameState game;
  display.ClearScreen();
  display.SetMode(GraphicsMode);
  game.BombSprite = MakeBombSprite(display);
  display.ClearScreen();

  for (;;) {
    SetUpShot(display, game);
    if (!WaitToStart(display, game)) return;
    if (!CrossTheSky(display, game)) return;
    if (DiveAndDrop(display, game) == PhaseResult::Left) return;
    // Esc here hands control back to whoever opened the game.
    if (!EndOfShotPrompt(display, game)) return;
  }
}

}  // namespace ballistics
