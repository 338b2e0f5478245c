// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The worked solution of the problem on one graphics screen: the given data, the equations,
// the solved formula, the computed release distance and a sketch of the bomb's path.
#pragma once

#include <string>
#include <vector>

#include "display/display.h"

namespace ballistics {

// The letters the character set lacks, drawn from the pen in blank text cells.
inline constexpr const char* VelocitySign = "e1 r3 d1r1d5f1r3e1u6h1l1g1r2e1r1";  // handwritten v
inline constexpr const char* AlphaSign = "d4g2l2h1u2e1r2fd1f1r1f1e1";            // Greek alpha
inline constexpr const char* SquareSign = "e1r1f1d1g3e1r1f1e1";                  // raised 2
inline constexpr const char* CancelStroke = "f10";            // strikes out a cancelled v
inline constexpr const char* HouseSign = "l3u3l1e4f4l1d3l3";  // outline, bottom-centre at the pen

// One red dot of the path sketch, in whole pixels.
struct SketchDot {
  float X;
  float Y;
};

// The dots of the bomb's path from the release point (100, 300), one per 0.05 s of fall.
std::vector<SketchDot> PathSketch();

// The sheet's steps in words, as a teacher reads them at the board: the givens, the two
// equations of the fall, the time, the substitution, the solved formula, the numbers, the
// answer and the sketch. The letters are said by their Russian names («аш», «вэ», «жэ»,
// «тэ», «эль», «альфа»), units in full, and every fraction, root and bracket is closed in
// words («конец дроби», «конец корня», «конец скобки») so that a listener knows where it ends.
std::vector<std::string> SolutionSteps();

// Draws the sheet, says it step by step, gives its steps as the screen's outline and waits
// for Esc.
void ShowSolutionSheet(Display& display);

}  // namespace ballistics
