// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/physics/problem.h"

#include <cmath>
#include <numbers>

namespace ballistics {

double AngleRadians(const Givens& givens) { return givens.AngleDegrees * std::numbers::pi / 180; }

double FallTime(const Givens& givens) {
  // The root (-b + sqrt(b^2 + 2gH)) / g written as 2H / (b + sqrt(b^2 + 2gH)): the same value
  // without the cancellation of a steep dive, and still right for g = 0.
  const double b = givens.Speed * std::sin(AngleRadians(givens));
  return 2 * givens.Height / (b + std::sqrt(b * b + 2 * givens.Gravity * givens.Height));
}

double ReleaseDistance(const Givens& givens) {
  return givens.Speed * FallTime(givens) * std::cos(AngleRadians(givens));
}

double LandingOffset(double releaseMetres, const Givens& givens) {
  return ReleaseDistance(givens) - releaseMetres;
}

float AnswerDistance() { return static_cast<float>(std::floor(ReleaseDistance(kProblem))); }

float SheetReleaseDistance() {
  // v^2 is taken as 200 raised to the power 2, as the sheet writes it.
  const float speedSquared = std::pow(kPlaneSpeed, 2.0f);
  return std::floor(speedSquared * std::cos(kSheetAngle) *
                    (std::sqrt(1 + kSheetRootTerm / speedSquared) - 1) * kSheetSine / kGravity);
}

}  // namespace ballistics
