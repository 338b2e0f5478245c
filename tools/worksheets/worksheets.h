// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The pupils' worksheet, the teacher's answer key and the page that checks a pupil's answer to
// a variant, as HTML: the problem as the program states it, cards with variants of it for a
// class, hint cards, each variant's intermediate values, time of fall and release distance, and
// the distances the typical mistakes give, all worked out by the physics of scene/.
#pragma once

#include <string>
#include <vector>

#include "scene/physics/problem.h"

namespace ballistics::worksheets {

struct Variant {
  int Number;  // from 1; variant 1 is the program's own problem
  ballistics::Givens Givens;
};

// The program's problem with 700 km/h converted exactly (194.4 m/s), as a pupil works it out.
Givens ExactProblem();

// Variant 1 is ExactProblem(); the others have speeds that are whole metres per second (and so
// whole kilometres per hour), heights of 500 to 2000 m and dives of 15 to 60 degrees.
std::vector<Variant> Variants();

// The problem as the statement page shows it, its lines joined into one paragraph.
std::string ProgramStatement();

// What the practice run accepts: the whole metres that hit the house, and the largest
// distance it takes at all. Found by running the practice run.
struct ProgramLimits {
  long FirstHit;
  long LastHit;
  long Largest;
};
ProgramLimits MeasureProgramLimits();

// A number with a decimal comma and the given number of decimals.
std::string Decimal(double value, int decimals);

// The answers to a variant as the key prints them: the time of fall to hundredths of a
// second, the release distance to a metre.
std::string FallTimeText(const Givens& givens);
std::string ReleaseDistanceText(const Givens& givens);

// A distance a typical mistake gives for a variant, with what the mistake is and a hint that
// leads to the right way without giving the answer.
struct Mistake {
  std::string Key;  // a short Latin name, the same for every variant
  std::string Name;
  std::string Hint;
  double Metres;
};
std::vector<Mistake> TypicalMistakes(const Givens& givens);

// The answers counted as right for a variant: its release distance and, for variant 1, the
// program's own answer with 200 m/s as well.
struct RightAnswer {
  double Metres;
  bool Programs;  // the program's answer with its rounded speed
};
std::vector<RightAnswer> RightAnswers(const Variant& variant);

// A pupil's answer counts as a value within this fraction of it (or half a metre).
inline constexpr double kTolerance = 0.005;
bool Matches(double typed, double value);

// The mistakes the checker names for a variant: those of its speed (for variant 1 of both
// speeds), without those that come within the tolerance of a right answer.
std::vector<Mistake> CheckedMistakes(const Variant& variant);

std::string WorksheetHtml(const std::string& statement, const std::vector<Variant>& variants);
std::string AnswersHtml(const std::vector<Variant>& variants, const ProgramLimits& limits);
std::string CheckerHtml(const std::vector<Variant>& variants);

}  // namespace ballistics::worksheets
