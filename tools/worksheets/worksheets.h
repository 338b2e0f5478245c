// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The pupils' worksheet and the teacher's answer key, as printable A4 pages of HTML: the
// problem as the program states it, cards with variants of it for a class, and each
// variant's time of fall and release distance, all worked out by the physics of scene/.
#pragma once

#include <string>
#include <vector>

#include "scene/physics.h"

namespace ballistics::worksheets {

struct Variant {
  int Number;  // from 1; variant 1 is the program's own problem
  ballistics::Givens Givens;
};

// Variant 1 is kProblem; the others have speeds that are whole metres per second (and so
// whole kilometres per hour), heights of 500 to 2000 m and dives of 15 to 60 degrees.
std::vector<Variant> Variants();

// The problem as the statement page shows it, its lines joined into one paragraph.
std::string ProgramStatement();

// A number with a decimal comma and the given number of decimals.
std::string Decimal(double value, int decimals);

// The answers to a variant as the key prints them: the time of fall to hundredths of a
// second, the release distance to a metre.
std::string FallTimeText(const Givens& givens);
std::string ReleaseDistanceText(const Givens& givens);

std::string WorksheetHtml(const std::string& statement, const std::vector<Variant>& variants);
std::string AnswersHtml(const std::vector<Variant>& variants);

}  // namespace ballistics::worksheets
