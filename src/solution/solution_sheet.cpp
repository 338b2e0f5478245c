// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "solution/solution_sheet.h"

#include <cmath>
#include <string>

#include "display/prompt.h"
#include "display/spoken.h"
#include "scene/physics/fall.h"

namespace ballistics {

namespace {

// The sketch of the path: the release point, and the time between its dots.
constexpr float kReleaseX = 100;
constexpr float kReleaseY = 300;
constexpr float kTimeStep = 0.05f;

// A symbol stands in blank text cells: the pen is put at (x, y) in white, then the symbol
// is drawn from there.
void PlaceSymbol(Display& display, float x, float y, const char* symbol) {
  display.SetPixel(x, y);
  display.DrawShape(symbol);
}

}  // namespace

std::vector<std::string> SolutionSteps() {
  return {
      "Дано: аш равно 1000 метров, вэ равно 700 километров в час, альфа равно 30 градусов.",
      "Аш равно жэ тэ квадрат пополам плюс вэ тэ синус альфа.",
      "Эль равно вэ тэ косинус альфа.",
      "Отсюда тэ равно дроби: в числителе эль, в знаменателе вэ косинус альфа, конец дроби.",
      "Подставляем тэ: аш равно дроби: в числителе жэ эль квадрат, в знаменателе 2 вэ квадрат "
      "косинус квадрат альфа, конец дроби, плюс дробь: в числителе вэ синус альфа эль, в "
      "знаменателе вэ косинус альфа, конец дроби; вэ сокращается.",
      "Отсюда эль равно дроби: в числителе вэ квадрат косинус альфа синус альфа, в знаменателе "
      "жэ, конец дроби, умноженной на скобку: минус 1 плюс корень из 1 плюс дробь: в числителе "
      "2 жэ аш, в знаменателе вэ квадрат синус квадрат альфа, конец дроби, конец корня, конец "
      "скобки.",
      "С числами: эль равно дроби: в числителе 200 в квадрате на косинус 30 на 0,5, в "
      "знаменателе 9,8, конец дроби, умноженной на скобку: минус 1 плюс корень из 1 плюс "
      "дробь: в числителе 2 на 9,8 на 1000, в знаменателе 200 в квадрате на 0,25, конец дроби, "
      "конец корня, конец скобки.",
      "Эль равно " + Metres(static_cast<long>(SheetReleaseDistance())) + ".",
      "На чертеже: траектория бомбы от точки сброса до дома.",
  };
}

std::vector<SketchDot> PathSketch() {
  std::vector<SketchDot> dots;
  // The time is accumulated step by step in single precision; the last step lands just
  // below the fall's end, so the path has 647 dots.
  for (const BombTravel& travel : PathSamples(kTimeStep, PathAngle::Sheet)) {
    dots.push_back({std::floor(travel.X * 320 / 10000 + kReleaseX),
                    std::floor(travel.Y * 200 / 10000 + kReleaseY)});
  }
  return dots;
}

void ShowSolutionSheet(Display& display) {
  display.SetMode(GraphicsMode);
  display.ClearScreen();

  // The given data, in the corner; the symbols fill the blank cells before the equals signs.
  display.PrintLine("Дано:");
  display.PrintLine("H = 1000");
  display.PrintLine("  = 700 км/ч");
  PlaceSymbol(display, 0, 35, VelocitySign);
  display.PrintLine("  = 30°");
  PlaceSymbol(display, 6, 51, AlphaSign);
  display.DrawLine(112, 0, 112, 68, -1);
  display.DrawLineTo(0, 68, -1);

  // H = g t^2 / 2 + v t sin(alpha)
  PlaceSymbol(display, 170, 2, SquareSign);
  WriteAt(display, 1, 16, "    gt");
  WriteAt(display, 2, 16, "H = ── +  tsin");
  WriteAt(display, 3, 16, "    2");
  PlaceSymbol(display, 185, 21, VelocitySign);
  PlaceSymbol(display, 238, 21, AlphaSign);

  // L = v t cos(alpha): the horizontal path, which the next equation solves for t
  WriteAt(display, 5, 16, "L =   tcos");
  PlaceSymbol(display, 154, 69, VelocitySign);
  PlaceSymbol(display, 205, 69, AlphaSign);

  // t = L / (v cos(alpha))
  WriteAt(display, 1, 35, "       L");
  WriteAt(display, 2, 35, "t = ───────");
  WriteAt(display, 3, 35, "      cos");
  PlaceSymbol(display, 304, 37, VelocitySign);
  PlaceSymbol(display, 350, 37, AlphaSign);

  // The substitution: H = g L^2 / (2 v^2 cos^2(alpha)) + v sin(alpha) L / (v cos(alpha)),
  // the v of the second fraction struck out above and below.
  WriteAt(display, 6, 1, "     g*L        sin  L");
  WriteAt(display, 7, 1, "H = ─────── + ───────────");
  WriteAt(display, 8, 1, "    2  cos       cos ");
  PlaceSymbol(display, 62, 80, SquareSign);
  PlaceSymbol(display, 40, 115, VelocitySign);
  PlaceSymbol(display, 86, 115, AlphaSign);
  PlaceSymbol(display, 52, 111, SquareSign);
  PlaceSymbol(display, 80, 111, SquareSign);
  PlaceSymbol(display, 114, 85, CancelStroke);
  PlaceSymbol(display, 113, 87, VelocitySign);
  PlaceSymbol(display, 157, 85, AlphaSign);
  PlaceSymbol(display, 165, 117, AlphaSign);
  PlaceSymbol(display, 121, 115, CancelStroke);
  PlaceSymbol(display, 120, 117, VelocitySign);

  // The solved formula: L = v^2 cos(alpha) sin(alpha) / g (-1 + sqrt(1 + 2gH / (v^2 sin^2)))
  WriteAt(display, 9, 1, "                      ┌────────────┐");
  WriteAt(display, 10, 1, "       cos sin        │     2gH");
  WriteAt(display, 11, 1, "L = ───────────── (-1+│1+────────── )");
  WriteAt(display, 12, 1, "         g            √      sin");
  PlaceSymbol(display, 85, 149, AlphaSign);
  PlaceSymbol(display, 118, 149, AlphaSign);
  PlaceSymbol(display, 38, 150, VelocitySign);
  PlaceSymbol(display, 50, 147, SquareSign);
  PlaceSymbol(display, 207, 180, VelocitySign);
  PlaceSymbol(display, 250, 177, SquareSign);
  PlaceSymbol(display, 219, 177, SquareSign);
  PlaceSymbol(display, 260, 182, AlphaSign);

  // The same formula with the numbers put in.
  WriteAt(display, 9, 40, "                         ┌─────────────┐");
  WriteAt(display, 10, 40, "   200^2*cos30*0.5       │  2*9.8*1000");
  WriteAt(display, 11, 40, "L= ───────────────── (-1+│1+─────────── )");
  WriteAt(display, 12, 40, "         9.8             √   200^2*0.25");

  // The result.
  display.Locate(14, 40);
  display.PrintText("L =");
  display.PrintNumber(SheetReleaseDistance());
  display.PrintLine(" (метров)");

  // The path sketch in red, then its labels; the house stands on the last dot.
  const std::vector<SketchDot> sketch = PathSketch();
  for (const SketchDot& dot : sketch) display.SetPixel(dot.X, dot.Y, Colour::Red);
  PlaceSymbol(display, 160, 310, VelocitySign);
  PlaceSymbol(display, kReleaseX + 20, kReleaseY, AlphaSign);
  PlaceSymbol(display, sketch.back().X, sketch.back().Y, HouseSign);

  // The velocity arrow; its head is drawn turned by 30 degrees from the line's end.
  display.DrawLine(100, 300, 160, 320, -1);
  display.DrawShape("ta 30l3r3u3  ");

  // The horizon: the turn angle goes back to 0 first, so the line is level.
  display.SetPixel(100, 300);
  display.DrawShape("ta r200");

  WriteAt(display, 28, 48, "<escape> - выйти");

  const std::vector<std::string> steps = SolutionSteps();
  ScreenOutline outline;
  outline.Role = OutlineRole::Page;
  outline.Title = "Решение";
  outline.Keys = "Escape — выйти.";
  const long count = static_cast<long>(steps.size());
  display.Describe("Решение, " + std::to_string(count) + " " +
                       std::string(CountedForm(count, "шаг", "шага", "шагов")) + ".",
                   Said::Screen);
  for (std::size_t step = 0; step < steps.size(); ++step) {
    display.Describe("Шаг " + std::to_string(step + 1) + ". " + steps[step]);
    outline.Items.push_back({steps[step]});
  }
  Ask(display, {.Spoken = outline.Keys, .Outline = outline, .Keys = {KeyEsc}});
}

}  // namespace ballistics
