// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The landscape and the moving shapes of the three pictured runs: the scene with its house,
// the bomb image put with XOR, and the plane in level and diving attitude with the strokes
// that wipe its trail. Each drawing is a fixed sequence of display-service calls.
#pragma once

#include <optional>

#include "display/display.h"

namespace ballistics {

// The erasing colour: light blue, the sky. Every stroke and box that removes a moving shape
// is drawn in it.
inline constexpr int kSkyColour = Colour::LightBlue;

// The outlines of the house and the plane, drawn from the pen's point: the house from its roof
// apex, the level plane from its reference point (one pixel right of the tail fin's tip), the
// wing from its root. The program's icon draws them too.
inline constexpr const char* kHouseShape = "f7l14r12d13l10u13l2e7";
inline constexpr const char* kLevelPlaneShape = "r5f4r6e2r1e1r2f1r1f2r3f2d2g2l19h10r6f4r18";
inline constexpr const char* kLevelWingShape = "e1r10f1nl12g1l10";

// The bomb image lives in a block buffer of this many four-byte elements.
inline constexpr int kBombSpriteElements = 1001;

// The 5x5 red bomb disc centred on (x, y).
void DrawBomb(Display& display, float x, float y);

// Draws the 5x5 red bomb disc on black and captures it. Call it on a black screen and clear
// the screen afterwards.
BlockBuffer MakeBombSprite(Display& display);

// The rightmost apex x of a house placed at random.
inline constexpr float kLastHouseX = 629;

// The whole landscape on a screen just cleared to black: ground, sky, grass specks, flowers,
// the house and the clouds, drawing Random() in that order. With no house place given the
// house's apex x is drawn at random (450..629) after the flowers and before the clouds.
// Returns the house's apex x.
float DrawScene(Display& display, std::optional<float> houseX, float cloudTop);

// The house with its roof apex at (houseX, apexY) and its walls down to the ground line 20
// pixels below; the scene's apex is at y = 420, the icon's higher.
void DrawHouse(Display& display, float houseX, float apexY = 420);

// Puts the bomb block centred on (px, py) with XOR; a second put at the same place removes it.
// The whole block must lie on the screen.
void PutBomb(Display& display, const BlockBuffer& bombSprite, float px, float py);

// The plane, placed by its reference point (x, y): one pixel right of the tail fin's tip.
// Level, wiping the trail of a step of `trailSteps` pixels (1 or 2) to the right; with a
// step of 2 (the fall's frames) it resets the turn angle first.
void DrawLevelPlane(Display& display, float x, float y, int trailSteps = 1);
// Turned 30 degrees nose-down, an outline; leaves the turn angle at -30.
void DrawDivingPlane(Display& display, float x, float y);

// Sky boxes that wipe the plane between the phases of a pass.
void EraseLevelPlane(Display& display, float x, float y);   // (x, y) .. (x + 40, y + 30)
void EraseDivingPlane(Display& display, float x, float y);  // (x - 10, y) .. (x + 40, y + 40)

}  // namespace ballistics
