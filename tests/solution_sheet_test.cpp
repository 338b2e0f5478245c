// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "solution/solution_sheet.h"

#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "display/cp866.h"
#include "display/headless/headless_backend.h"
#include "scene/physics/fall.h"

namespace ballistics {
namespace {

// Hands the sheet one key per wait; a wait with no key left means the sheet kept waiting.
struct NoMoreKeys {};

class OneKeyPerWait : public HeadlessBackend, HeadlessDriver {
 public:
  explicit OneKeyPerWait(std::deque<Key> keys) : keys_(std::move(keys)) { SetDriver(this); }
  double OnWait(HeadlessBackend& backend, const Picture&) override {
    if (backend.CurrentWait() != WaitKind::KeyPress) return kNoDeadline;
    if (keys_.empty()) throw NoMoreKeys{};
    backend.Press(keys_.front());
    keys_.pop_front();
    return kNoDeadline;
  }
  bool AllTaken() const { return keys_.empty(); }

 private:
  std::deque<Key> keys_;
};

// The complete sheet, left by Esc.
Picture SolutionSheet() {
  OneKeyPerWait backend({KeyEsc});
  Display display(backend);
  ShowSolutionSheet(display);
  return display.CurrentPicture();
}

int PixelAt(const Picture& picture, int x, int y) { return picture.Pixels[y * kSurfaceWidth + x]; }

std::string CellsAt(const Picture& picture, int row, int column, int length) {
  std::string cp866;
  for (int k = 0; k < length; ++k) cp866 += static_cast<char>(picture.Cell(row, column + k));
  return Cp866ToUtf8(cp866);
}

TEST(SolutionSheet, ResultRowShowsTheComputedDistance) {
  EXPECT_EQ(SheetReleaseDistance(), 1273.0f);
  const Picture sheet = SolutionSheet();
  EXPECT_EQ(CellsAt(sheet, 14, 40, 18), "L = 1273  (метров)");
  EXPECT_EQ(CellsAt(sheet, 14, 58, 23), std::string(23, ' '));
  EXPECT_EQ(CellsAt(sheet, 28, 48, 16), "<escape> - выйти");
}

// The horizontal path is v t cos(alpha) in the second equation, as the third one solves it
// for t; a "sin" there would teach the pupils a wrong formula.
TEST(SolutionSheet, SecondAndThirdEquationsAgreeOnTheHorizontalPath) {
  const Picture sheet = SolutionSheet();
  EXPECT_EQ(CellsAt(sheet, 5, 16, 10), "L =   tcos");
  EXPECT_EQ(CellsAt(sheet, 3, 35, 9), "      cos");
}

TEST(SolutionSheet, PathSketchRunsFromReleasePointToHouse) {
  const std::vector<SketchDot> dots = PathSketch();
  ASSERT_EQ(dots.size(), 647u);
  EXPECT_EQ(dots.front().X, 100);
  EXPECT_EQ(dots.front().Y, 300);
  EXPECT_EQ(dots.back().X, 279);
  EXPECT_EQ(dots.back().Y, 466);

  // Every dot is red, unless a white label or line was drawn over it afterwards.
  const Picture sheet = SolutionSheet();
  int red = 0;
  for (const SketchDot& dot : dots) {
    const int colour = PixelAt(sheet, static_cast<int>(dot.X), static_cast<int>(dot.Y));
    EXPECT_TRUE(colour == 4 || colour == 15) << dot.X << "," << dot.Y << " is " << colour;
    red += colour == 4;
  }
  EXPECT_GT(red, 100);
}

TEST(SolutionSheet, HouseArrowHeadAndHorizon) {
  const Picture sheet = SolutionSheet();
  // The house outline stands with its bottom-centre on the last dot.
  for (auto [x, y] : {std::pair{279, 466},
                      {276, 466},
                      {276, 463},
                      {275, 463},
                      {279, 459},
                      {283, 463},
                      {282, 463},
                      {282, 466}}) {
    EXPECT_EQ(PixelAt(sheet, x, y), 15) << "house " << x << "," << y;
  }
  EXPECT_EQ(PixelAt(sheet, 279, 458), 0);
  EXPECT_EQ(PixelAt(sheet, 279, 467), 0);

  // The arrow head, turned by 30 degrees from the line's end (160, 320): its strokes reach
  // (157, 322) and (159, 317); the same strokes unturned would reach (157, 320) and (160, 317).
  for (auto [x, y] : {std::pair{157, 322},
                      {158, 321},
                      {159, 320},
                      {160, 320},
                      {159, 317},
                      {160, 318},
                      {160, 319}}) {
    EXPECT_EQ(PixelAt(sheet, x, y), 15) << "arrow " << x << "," << y;
  }
  EXPECT_EQ(PixelAt(sheet, 160, 317), 0);

  // The horizon is level again, from (100, 300) to (300, 300).
  for (int x = 100; x <= 300; ++x) EXPECT_EQ(PixelAt(sheet, x, 300), 15) << "horizon " << x;
  EXPECT_EQ(PixelAt(sheet, 301, 300), 0);
  EXPECT_EQ(PixelAt(sheet, 300, 299), 0);
}

// Every symbol drawn alone on a cleared surface: each of its pixels is still white in the
// complete sheet, so no text was written over it.
TEST(SolutionSheet, NoSymbolIsOverwrittenByText) {
  struct Placement {
    float X, Y;
    const char* Symbol;
  };
  const Placement placements[] = {
      {0, 35, VelocitySign},    {6, 51, AlphaSign},       {170, 2, SquareSign},
      {185, 21, VelocitySign},  {238, 21, AlphaSign},     {154, 69, VelocitySign},
      {205, 69, AlphaSign},     {304, 37, VelocitySign},  {350, 37, AlphaSign},
      {62, 80, SquareSign},     {40, 115, VelocitySign},  {86, 115, AlphaSign},
      {52, 111, SquareSign},    {80, 111, SquareSign},    {114, 85, CancelStroke},
      {113, 87, VelocitySign},  {157, 85, AlphaSign},     {165, 117, AlphaSign},
      {121, 115, CancelStroke}, {120, 117, VelocitySign}, {85, 149, AlphaSign},
      {118, 149, AlphaSign},    {38, 150, VelocitySign},  {50, 147, SquareSign},
      {207, 180, VelocitySign}, {250, 177, SquareSign},   {219, 177, SquareSign},
      {260, 182, AlphaSign},    {160, 310, VelocitySign}, {120, 300, AlphaSign},
      {279, 466, HouseSign},
  };
  const Picture sheet = SolutionSheet();
  for (const Placement& placement : placements) {
    OneKeyPerWait backend({});
    Display alone(backend);
    alone.SetMode(GraphicsMode);
    alone.SetPixel(placement.X, placement.Y);
    alone.DrawShape(placement.Symbol);
    int pixels = 0;
    for (int y = 0; y < kSurfaceHeight; ++y) {
      for (int x = 0; x < kSurfaceWidth; ++x) {
        if (PixelAt(alone.CurrentPicture(), x, y) != 15) continue;
        ++pixels;
        EXPECT_EQ(PixelAt(sheet, x, y), 15) << placement.Symbol << " at " << placement.X << ","
                                            << placement.Y << ": pixel " << x << "," << y;
      }
    }
    EXPECT_GE(pixels, 9) << placement.Symbol;
  }
}

TEST(SolutionSheet, OnlyEscLeavesAndOtherKeysChangeNothing) {
  const Picture byEscAlone = SolutionSheet();

  OneKeyPerWait ignored({KeyDown, KeyLeft, KeyEnter, KeySpace, Key::Character('x'), KeyAltQ});
  Display waiting(ignored);
  EXPECT_THROW(ShowSolutionSheet(waiting), NoMoreKeys);
  EXPECT_TRUE(ignored.AllTaken());
  EXPECT_EQ(waiting.CurrentPicture().Pixels, byEscAlone.Pixels);
  EXPECT_EQ(waiting.CurrentPicture().Cells, byEscAlone.Cells);

  OneKeyPerWait thenEsc({KeyUp, KeyF(1), KeyEsc});
  Display leaving(thenEsc);
  ShowSolutionSheet(leaving);
  EXPECT_TRUE(thenEsc.AllTaken());
}

}  // namespace
}  // namespace ballistics

namespace ballistics {
namespace {

// Occurrences of `word` in `text`.
int Count(const std::string& text, const std::string& word) {
  int n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    ++n;
  }
  return n;
}

TEST(SolutionSheet, StepsAreSaidInRussianWordsWithEveryFractionAndRootClosed) {
  const std::vector<std::string> steps = SolutionSteps();
  ASSERT_EQ(steps.size(), 9u);
  for (const std::string& step : steps) {
    // A Russian voice reads Latin letters by their English names: there are none.
    for (const char c : step) EXPECT_FALSE(std::isalpha(static_cast<unsigned char>(c))) << step;
    EXPECT_EQ(Count(step, "дроби:") + Count(step, "дробь:"), Count(step, "конец дроби")) << step;
    EXPECT_EQ(Count(step, "корень из"), Count(step, "конец корня")) << step;
    EXPECT_EQ(Count(step, "на скобку"), Count(step, "конец скобки")) << step;
    EXPECT_EQ(Count(step, "в числителе"), Count(step, "в знаменателе")) << step;
  }
  EXPECT_EQ(Count(steps[5], "корень из"), 1);  // the solved formula has its root...
  EXPECT_EQ(Count(steps[6], "корень из"), 1);  // ...and so has the one with the numbers
  EXPECT_EQ(steps[7],
            "Эль равно " + std::to_string(static_cast<long>(SheetReleaseDistance())) + " метра.");

  // The sheet gives them as its outline, one step an item, and says each as a step.
  HeadlessBackend backend;
  backend.RecordSaid(true);
  Display display(backend);
  struct Shown {};
  struct Driver : HeadlessDriver {
    double OnWait(HeadlessBackend& b, const Picture&) override {
      if (b.WaitsForUser()) throw Shown{};
      return kNoDeadline;
    }
  } driver;
  backend.SetDriver(&driver);
  EXPECT_THROW(ShowSolutionSheet(display), Shown);
  const ScreenOutline& outline = backend.CurrentOutline();
  EXPECT_EQ(outline.Role, OutlineRole::Page);
  EXPECT_EQ(outline.Title, "Решение");
  ASSERT_EQ(outline.Items.size(), steps.size());
  const std::vector<std::string> said = backend.TakeSaid();
  ASSERT_EQ(said.size(), steps.size() + 2);
  EXPECT_EQ(said.front(), "Решение, 9 шагов.");
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(outline.Items[i].Text, steps[i]);
    EXPECT_FALSE(outline.Items[i].Selected);
    EXPECT_EQ(said[i + 1], "Шаг " + std::to_string(i + 1) + ". " + steps[i]);
  }
  EXPECT_EQ(said.back(), outline.Keys);
}

}  // namespace
}  // namespace ballistics
