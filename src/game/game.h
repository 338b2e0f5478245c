// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game: shots at a randomly placed house, the dive started by key, with a score.
#pragma once

#include <string_view>

#include "display/display.h"
#include "scene/flight_model.h"
#include "scene/scene.h"

namespace ballistics {

// Everything the game keeps from its entry until it is left. Like every number of the
// screens the counters are single precision; they only ever hold whole numbers.
struct GameState {
  float ShotCount = 0;          // number of the current shot since entry or the last score
  float HitCount = 0;           // bombs on the house: the bomber's score, "Плох."
  float MissCount = 0;          // bombs beside it: the house owner's score, "Хор."
  float FlightPosition = 0;     // P, the level-flight counter 1..650; the dive starts from it
  float HouseX = 0;             // apex x of this shot's house, 450..629
  std::string_view ResultText;  // "" or the hit's verdict
  // The pass itself: DelayStep, SkipFactor, ReleaseX, the fall time and the bomb's pixel.
  FlightState Flight;
  BlockBuffer BombSprite{kBombSpriteElements};  // made once per visit
};

// Introduction, then shot after shot until the player leaves.
void PlayGame(Display& display);

// The part of a shot after space ended the level flight at P = game.FlightPosition, over the
// scene on the screen: the dive, the release at P + 31, the fall, the verdict with its counter
// and the fly-out. Left when M asked for the main menu during the dive or the fall.
PhaseResult DiveAndDrop(Display& display, GameState& game);

// The score line on text row 1, after which a new series starts from shot 1.
void ShowScore(Display& display, GameState& game);

}  // namespace ballistics
