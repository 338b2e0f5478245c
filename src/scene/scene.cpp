// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The scene and the plane and bomb drawings. Coordinates stay single precision up to the
// display services, which round them half-to-even; floor() is used where a random position
// must be a whole pixel.
#include "scene/scene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "scene/pass_cues.h"

namespace ballistics {

void DrawBomb(Display& display, float x, float y) {
  display.DrawCircle(x, y, 2, Colour::Red);
  display.FloodFill(x, y, Colour::Red, Colour::Red);
}

BlockBuffer MakeBombSprite(Display& display) {
  BlockBuffer bombSprite(kBombSpriteElements);
  DrawBomb(display, 100, 100);
  display.CaptureBlock(98, 98, 102, 102, bombSprite);
  return bombSprite;
}

float DrawScene(Display& display, std::optional<float> houseX, float cloudTop) {
  // The ground line runs one column past the screen's right edge.
  display.DrawLine(0, 440, 640, 440, Colour::Cyan);
  display.FloodFill(10, 443, Colour::Green, Colour::Cyan);
  display.FloodFill(200, 200, kSkyColour, Colour::Cyan);

  for (float i = 0; i <= 900; ++i) {  // grass specks: a dot with a short stalk below-right
    const float x = std::floor(640 * display.Random());
    const float y = std::floor(40 * display.Random() + 440);
    display.SetPixel(x, y, Colour::Black);
    display.SetPixel(x + 1, y + 1, Colour::Black);
    display.SetPixel(x + 1, y + 2, Colour::Black);
    display.SetPixel(x + 1, y + 3, Colour::Black);
  }
  for (float i = 0; i <= 200; ++i) {  // flowers: a yellow centre with four white petals
    const float x = std::floor(640 * display.Random());
    const float y = std::floor(40 * display.Random() + 440);
    display.SetPixel(x, y, Colour::Yellow);
    display.SetPixel(x + 1, y, Colour::White);
    display.SetPixel(x - 1, y, Colour::White);
    display.SetPixel(x, y - 1, Colour::White);
    display.SetPixel(x, y + 1, Colour::White);
  }

  // In single precision 180 * Random() + 450 rounds up to 630 for the generator's two largest
  // values; the house still stands within 450..629 then.
  const float house =
      houseX ? *houseX : std::min(std::floor(180 * display.Random() + 450), kLastHouseX);
  DrawHouse(display, house);
  CueHouse(display, house);

  const float lastCloud = std::floor(18 * display.Random());
  for (float cloud = 0; cloud <= lastCloud; ++cloud) {
    const float cx = std::floor(560 * display.Random() + 40);
    const float cy = std::floor(120 * display.Random() + cloudTop);
    for (float puff = 0; puff <= 12; ++puff) {
      const float dx = std::floor(30 * display.Random() - 15);
      const float dy = std::floor(20 * display.Random() - 10);
      const float r = std::floor(10 * display.Random() + 5);
      for (float rr = 0; rr <= r; ++rr) display.DrawCircle(cx + dx, cy + dy, rr, -1);
    }
  }
  return house;
}

void DrawHouse(Display& display, float houseX, float apexY) {
  display.SetPixel(houseX, apexY, Colour::Yellow);
  display.DrawShape(kHouseShape);
  display.FloodFill(houseX, apexY + 2, Colour::Yellow, Colour::Yellow);  // the roof
  display.FloodFill(houseX, apexY + 10, Colour::Brown, Colour::Yellow);  // the walls
}

void PutBomb(Display& display, const BlockBuffer& bombSprite, float px, float py) {
  display.PutBlockXor(px - 2, py - 2, bombSprite);
}

void DrawLevelPlane(Display& display, float x, float y, int trailSteps) {
  display.SetPixel(x, y, Colour::LightGrey);
  // The fall's frames follow the dive, which left the turn angle at -30: they turn it back.
  static const std::string kTurnedBack = std::string("ta") + kLevelPlaneShape;
  display.DrawShape(trailSteps > 1 ? std::string_view(kTurnedBack) : kLevelPlaneShape);
  // Paints only on clean sky: one pixel on from the previous frame the seed is already grey.
  display.FloodFill(x + 1, y + 1, Colour::LightGrey, Colour::LightGrey);
  display.SetPixel(x + 9, y + 7, Colour::Red);
  display.DrawShape(kLevelWingShape);
  // Each trail stroke once per pixel of the step; with a step of two the second set falls on
  // the plane just drawn. The previous frame's wing tip becomes grey again; its fin edge,
  // canopy front and canopy back become sky.
  for (int k = 0; k < trailSteps; ++k) {
    display.SetPixel(x + 8 + k, y + 7, Colour::LightGrey);
    display.DrawShape("ne1nf1");
  }
  for (int k = 0; k < trailSteps; ++k)
    display.DrawLine(x - 2 + k, y, x + 8 + k, y + 10, kSkyColour);
  for (int k = 0; k < trailSteps; ++k) {
    display.SetPixel(x + 15 + k, y + 3, kSkyColour);
    display.DrawShape("e2r1");
  }
  for (int k = 0; k < trailSteps; ++k) {
    display.SetPixel(x + 21 + k, y + 2, kSkyColour);
    display.DrawShape("f1r1");
  }
}

void DrawDivingPlane(Display& display, float x, float y) {
  // The turn angle -30 set here stays in force for the strokes that follow.
  display.SetPixel(x, y, Colour::LightGrey);
  static const std::string kTurnedDown = std::string("ta -30") + kLevelPlaneShape;
  display.DrawShape(kTurnedDown);
  display.SetPixel(x - 2, y - 2, kSkyColour);
  display.DrawShape("f14");
  display.SetPixel(x, y, kSkyColour);
  display.DrawShape("br5bf4br5be1e1r1e2l1g2l1g1");
  display.SetPixel(x, y, Colour::LightGrey);
  display.DrawShape("bf7br5c4e1r9f1nl10g1l9");  // the wing
  display.SetPixel(x, y, Colour::LightGrey);
  display.DrawShape("bf7br4c7ne1nf1");
}

void EraseLevelPlane(Display& display, float x, float y) {
  display.FillBox(x, y, x + 40, y + 30, kSkyColour);
}

void EraseDivingPlane(Display& display, float x, float y) {
  display.FillBox(x - 10, y, x + 40, y + 40, kSkyColour);
}

}  // namespace ballistics
