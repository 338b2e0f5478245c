// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Counts every allocation made through the global operator new of the benchmark program, so
// that a benchmark can tell whether the frames of a run allocate.
#pragma once

#include <cstdint>

namespace ballistics::bench {

// Allocations since the program started.
std::uint64_t Allocations();

}  // namespace ballistics::bench
