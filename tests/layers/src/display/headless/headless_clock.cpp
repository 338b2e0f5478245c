// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The headless backend is held to the core's rules: its runs must repeat exactly.
#include <chrono>
#include <cstdlib>

long Ticks() { return std::chrono::steady_clock::now().time_since_epoch().count(); }
bool Quiet() { return std::getenv("QUIET") != nullptr; }
