// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "display/headless/headless_backend.h"
#include "display/testing/test_hooks.h"

namespace ballistics {
namespace {

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { display_.SetMode(GraphicsMode); }
  int Pixel(int x, int y) const {
    return display_.GetPixel(static_cast<float>(x), static_cast<float>(y));
  }
  void Sky() { display_.FillBox(0, 0, 639, 479, kSkyColour); }
  std::vector<std::uint8_t> Pixels() const { return display_.CurrentPicture().Pixels; }

  HeadlessBackend backend_;
  Display display_{backend_};
};

TEST_F(SceneTest, BombSpriteIsARedDiscWithBlackCorners) {
  const BlockBuffer sprite = MakeBombSprite(display_);
  ASSERT_EQ(sprite.Width, 5);
  ASSERT_EQ(sprite.Height, 5);
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 5; ++column) {
      const bool corner = (row == 0 || row == 4) && (column == 0 || column == 4);
      EXPECT_EQ(sprite.Pixels[row * 5 + column], corner ? 0 : 4) << row << "," << column;
    }
  }
}

TEST_F(SceneTest, BombPutTwiceRestoresThePicture) {
  const BlockBuffer sprite = MakeBombSprite(display_);
  display_.ClearScreen();
  Sky();
  const auto before = Pixels();
  PutBomb(display_, sprite, 300, 200);
  EXPECT_EQ(Pixel(300, 200), kSkyColour ^ 4);  // 13 over the sky
  EXPECT_EQ(Pixel(298, 199), kSkyColour ^ 4);
  EXPECT_EQ(Pixel(298, 198), kSkyColour);  // a black corner leaves the sky alone
  EXPECT_EQ(Pixel(303, 200), kSkyColour);
  PutBomb(display_, sprite, 300, 200);
  EXPECT_EQ(Pixels(), before);
  // The block spans px - 2 .. px + 2: at px = 637 it would leave the screen.
  EXPECT_NO_THROW(PutBomb(display_, sprite, 637 - 1, 477));
  EXPECT_THROW(PutBomb(display_, sprite, 638, 200), DisplayError);
}

TEST_F(SceneTest, HouseRoofAndWalls) {
  Sky();
  DrawHouse(display_, 400);
  for (int y = 410; y <= 445; ++y) {
    for (int x = 385; x <= 415; ++x) {
      const int dx = std::abs(x - 400);
      int expected = kSkyColour;
      if (y >= 420 && y <= 427 && dx <= y - 420) expected = 14;  // the roof
      if (y >= 427 && y <= 440 && dx <= 5) expected = 14;        // the outline
      if (y >= 428 && y <= 439 && dx <= 4) expected = 6;         // the walls
      EXPECT_EQ(Pixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(SceneTest, LevelPlaneOutlineRunsThroughItsPoints) {
  Sky();
  DrawLevelPlane(display_, 100, 200);
  const std::vector<std::pair<int, int>> outline = {
      {0, 0},  {5, 0},  {9, 4},  {15, 4}, {17, 2}, {18, 2},  {19, 1}, {21, 1}, {22, 2},
      {23, 2}, {25, 4}, {28, 4}, {30, 6}, {30, 8}, {28, 10}, {9, 10}, {-1, 0}, {27, 4}};
  for (const auto& [dx, dy] : outline) EXPECT_EQ(Pixel(100 + dx, 200 + dy), 7) << dx << "," << dy;
  for (int dx = 9; dx <= 21; ++dx) EXPECT_EQ(Pixel(100 + dx, 207), 4) << dx;  // the wing
  EXPECT_EQ(Pixel(104, 202), 7);                                              // the fin, filled
  EXPECT_EQ(Pixel(112, 205), 7);           // the fuselage, filled
  EXPECT_EQ(Pixel(120, 203), kSkyColour);  // the canopy is never filled
  EXPECT_EQ(Pixel(131, 207), kSkyColour);  // nothing right of the nose
  EXPECT_EQ(Pixel(98, 200), kSkyColour);   // nor left of the fin
}

// The trail strokes remove exactly what the previous frame, one pixel to the left, leaves
// outside the new plane; the fill of the later frame paints nothing.
TEST_F(SceneTest, LevelPlaneMovedOnePixelEqualsOneDrawnThere) {
  Sky();
  DrawLevelPlane(display_, 101, 200);
  const auto fresh = Pixels();
  Sky();
  DrawLevelPlane(display_, 100, 200);
  DrawLevelPlane(display_, 101, 200);
  EXPECT_EQ(Pixels(), fresh);
}

TEST_F(SceneTest, LevelPlaneAfterTheDiveStaysAnOutline) {
  Sky();
  DrawLevelPlane(display_, 100, 29.5f);   // seed (101, 30.5) rounds onto the top edge
  EXPECT_EQ(Pixel(104, 32), kSkyColour);  // inside the fin
  EXPECT_EQ(Pixel(109, 34), 7);           // the outline (x+9, y+4) at y = 30
}

// In the bomb's fall the plane moves by one or two pixels and stays an outline: the strokes
// remove everything the previous frame leaves outside the new plane, while the previous
// outline inside it stays.
TEST_F(SceneTest, DoubleTrailPlaneLeavesNothingOutsideAfterStepsOfOneAndTwo) {
  for (int step : {1, 2}) {
    Sky();
    DrawLevelPlane(display_, 100 + step, 29.5f, 2);
    const auto fresh = Pixels();
    Sky();
    DrawLevelPlane(display_, 100, 29.5f, 2);
    DrawLevelPlane(display_, 100 + step, 29.5f, 2);
    const auto moved = Pixels();
    int outside = 0, inside = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const bool differs = moved[y * 640 + x] != fresh[y * 640 + x];
        const bool inPlane = x >= 100 + step - 1 && x <= 100 + step + 30 && y >= 30 && y <= 40;
        (inPlane ? inside : outside) += differs;
      }
    }
    EXPECT_EQ(outside, 0) << step;
    EXPECT_GT(inside, 0) << step;  // the previous outline inside the new one
  }
  // The second set falls on the plane just drawn: the wing's left tip turns grey and the
  // fin edge (x - 1, y) .. (x + 9, y + 10) is sky.
  Sky();
  DrawLevelPlane(display_, 100, 29.5f, 2);  // rows 30 .. 40
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{109, 36}, {110, 35}, {110, 37}})
    EXPECT_EQ(Pixel(x, y), 7) << x << "," << y;
  EXPECT_EQ(Pixel(111, 36), 4);
  for (int k = 0; k <= 10; ++k) EXPECT_EQ(Pixel(99 + k, 30 + k), kSkyColour) << k;
  EXPECT_EQ(Pixel(101, 30), 7);  // the top of the fin
}

TEST_F(SceneTest, DoubleTrailPlaneIsLevelAfterTheDive) {
  Sky();
  DrawDivingPlane(display_, 100, 100);
  EXPECT_EQ(display_.TurnAngle() % 360, 330);
  Sky();
  DrawLevelPlane(display_, 100, 200, 2);
  EXPECT_EQ(display_.TurnAngle(), 0);
  const auto afterDive = Pixels();
  display_.ClearScreen();  // turn angle 0 again
  Sky();
  DrawLevelPlane(display_, 100, 200, 2);
  EXPECT_EQ(Pixels(), afterDive);
}

TEST_F(SceneTest, DivingPlaneIsATurnedOutline) {
  Sky();
  DrawDivingPlane(display_, 100, 100);
  // Body points of the turned shape (nose at (122, 122)), and its wing in red.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {104, 103}, {106, 108}, {120, 116}, {122, 117}, {123, 120}, {122, 122}, {119, 123}})
    EXPECT_EQ(Pixel(x, y), 7) << x << "," << y;
  int red = 0, grey = 0;
  for (int y = 90; y < 140; ++y) {
    for (int x = 90; x < 140; ++x) {
      red += Pixel(x, y) == 4;
      grey += Pixel(x, y) == 7;
    }
  }
  EXPECT_GT(red, 10);
  EXPECT_LT(grey, 120);                    // an outline: a filled body would have far more
  EXPECT_EQ(Pixel(112, 113), kSkyColour);  // inside the body, unfilled
}

TEST_F(SceneTest, EraseBoxesCoverTheirRectangles) {
  struct Case {
    bool diving;
    float x, y;
    int x0, y0, x1, y1;
  };
  for (const Case& c : std::vector<Case>{{false, 0, 14, 0, 14, 40, 44},
                                         {false, 100.5f, 29.5f, 100, 30, 140, 60},
                                         {true, 34.48f, 26.24f, 24, 26, 74, 66}}) {
    display_.ClearScreen();
    if (c.diving) {
      EraseDivingPlane(display_, c.x, c.y);
    } else {
      EraseLevelPlane(display_, c.x, c.y);
    }
    int sky = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) sky += Pixel(x, y) == kSkyColour;
    EXPECT_EQ(sky, (c.x1 - c.x0 + 1) * (c.y1 - c.y0 + 1));
    EXPECT_EQ(Pixel(c.x0, c.y0), kSkyColour);
    EXPECT_EQ(Pixel(c.x1, c.y1), kSkyColour);
  }
}

// Replays the generator to say where DrawScene puts things.
class Generator {
 public:
  explicit Generator(std::uint32_t state) { PinRandomState(display_, state); }
  float Next() { return display_.Random(); }
  std::uint32_t State() const { return display_.RandomState(); }

 private:
  HeadlessBackend backend_;
  Display display_{backend_};
};

struct Puff {
  int x, y, r;
};

// The generator's values in DrawScene's order: specks, flowers, the house (when random),
// the clouds.
struct ScenePlan {
  std::vector<std::pair<int, int>> specks, flowers;
  int house = 400;
  float cloudTop = 80;
  std::vector<std::pair<int, int>> clouds;
  std::vector<Puff> puffs;
  std::uint32_t endState = 0;
};

ScenePlan Plan(std::uint32_t state, bool randomHouse, float cloudTop) {
  Generator g(state);
  ScenePlan plan;
  plan.cloudTop = cloudTop;
  auto place = [&] {
    const int x = static_cast<int>(std::floor(640 * g.Next()));
    const int y = static_cast<int>(std::floor(40 * g.Next() + 440));
    return std::pair{x, y};
  };
  for (int i = 0; i < 901; ++i) plan.specks.push_back(place());
  for (int i = 0; i < 201; ++i) plan.flowers.push_back(place());
  if (randomHouse) plan.house = static_cast<int>(std::floor(180 * g.Next() + 450));
  const int n = static_cast<int>(std::floor(18 * g.Next()));
  for (int c = 0; c <= n; ++c) {
    const int cx = static_cast<int>(std::floor(560 * g.Next() + 40));
    const int cy = static_cast<int>(std::floor(120 * g.Next() + cloudTop));
    plan.clouds.push_back({cx, cy});
    for (int p = 0; p < 13; ++p) {
      const int dx = static_cast<int>(std::floor(30 * g.Next() - 15));
      const int dy = static_cast<int>(std::floor(20 * g.Next() - 10));
      const int r = static_cast<int>(std::floor(10 * g.Next() + 5));
      plan.puffs.push_back({cx + dx, cy + dy, r});
    }
  }
  plan.endState = g.State();
  return plan;
}

class DrawSceneTest : public SceneTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(DrawSceneTest, DrawsInTheGeneratorsOrder) {
  for (const bool randomHouse : {false, true}) {
    const float cloudTop = randomHouse ? 80.0f : 70.0f;
    const ScenePlan plan = Plan(GetParam(), randomHouse, cloudTop);
    display_.ClearScreen();
    PinRandomState(display_, GetParam());
    const float house =
        DrawScene(display_, randomHouse ? std::nullopt : std::optional(400.0f), cloudTop);
    EXPECT_EQ(house, plan.house);
    EXPECT_GE(house, 400);
    EXPECT_LE(house, 629);
    EXPECT_EQ(display_.RandomState(), plan.endState);  // no draw more, none less
    ASSERT_GE(plan.clouds.size(), 1u);
    ASSERT_LE(plan.clouds.size(), 18u);

    // Clouds come last: every puff is a white disc.
    for (const Puff& p : plan.puffs) {
      for (const auto& [x, y] : std::vector<std::pair<int, int>>{
               {p.x, p.y}, {p.x + p.r, p.y}, {p.x - p.r, p.y}, {p.x, p.y - p.r}, {p.x + 3, p.y}}) {
        if (x >= 0 && x < 640) {
          EXPECT_EQ(Pixel(x, y), 15) << x << "," << y;
        }
      }
    }
    // The house wins over the flowers and specks under it.
    EXPECT_EQ(Pixel(plan.house, 430), 6);
    EXPECT_EQ(Pixel(plan.house, 421), 14);
    // The last flower is drawn over every speck and earlier flower.
    const auto [fx, fy] = plan.flowers.back();
    if (std::abs(fx - plan.house) > 8) {
      EXPECT_EQ(Pixel(fx, fy), 14);
      EXPECT_EQ(Pixel(fx + 1, fy), 15);
      if (fx > 0) {
        EXPECT_EQ(Pixel(fx - 1, fy), 15);
      }
    }
    // Ground, ground line and sky where nothing else fell.
    int ground = 0, line = 0, sky = 0, black = 0;
    for (int x = 0; x < 640; ++x) {
      ground += Pixel(x, 460) == 2;
      line += Pixel(x, 440) == 3;
      sky += Pixel(x, 300) == kSkyColour;
    }
    for (int y = 441; y < 480; ++y)
      for (int x = 0; x < 640; ++x) black += Pixel(x, y) == 0;
    EXPECT_GT(ground, 400);
    EXPECT_GT(line, 400);
    EXPECT_EQ(sky, 640);     // clouds reach down to at most y = 223 (top 80 + 119 + 9 + 14)
    EXPECT_GT(black, 2000);  // 901 specks of four pixels, some covered
    for (int x = 0; x < 640; ++x) EXPECT_EQ(Pixel(x, 15), kSkyColour) << x;  // no cloud so high
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, DrawSceneTest, ::testing::Values(1u, 123456u, 16777215u));

}  // namespace
}  // namespace ballistics
