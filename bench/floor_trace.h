// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The trace of wine.sh's bare Windows programs: once their first picture is on the window,
// they write it as the program's presentation trace does, a start stamp of the system clock
// and one window rectangle at 0 seconds, to the file BALLISTICS_PRESENT_TRACE names.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace floor_trace {

inline void FirstPicture(int width, int height) {
  const char* path = std::getenv("BALLISTICS_PRESENT_TRACE");
  if (path == nullptr || *path == '\0') return;
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr) return;
  const double now =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::fprintf(file, "# start %.6f\n0.000000 0 0 %d %d\n", now, width, height);
  std::fclose(file);
}

}  // namespace floor_trace
