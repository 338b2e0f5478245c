// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers for tests that drive the program through runner scripts.
#pragma once

#include <sstream>
#include <string>

#include "runner/runner.h"

namespace ballistics::testing {

// A session from the title through the menu, the solution sheet (text mode) and back to the
// demonstration, naming each screen on the way.
constexpr const char* kTitleToDemonstration = R"(clock 08:15:00.00
random 4242
idle
screen title
press Space
idle
screen menu
press Down
idle
press Enter
idle
screen solution
press Esc
idle
press Down
idle
press Down
idle
press Down
idle
press Enter
idle
screen demonstration
)";

// From the main menu up to its last item, into the exit dialog, "yes" and the farewell
// screen, which a key ends: the program exits.
constexpr const char* kMenuToExit = R"(press Up
idle
screen exit-item
press Enter
idle
screen exit-dialog
press Down
idle
screen yes
press Enter
wait 3
screen farewell
press Space
expect-exit
)";

// A script that presses the keys one at a time, each after the program waits for input
// ("Down Down Enter").
inline std::string OneByOne(const std::string& keys) {
  std::istringstream in(keys);
  std::string script;
  for (std::string key; in >> key;) script += "press " + key + "\nidle\n";
  return script;
}

// The run's step log and the program's error, for failure messages.
inline std::string LogOf(const runner::Result& result) {
  std::string log;
  for (const std::string& line : result.Log) log += line + "\n";
  return log + result.Error;
}

}  // namespace ballistics::testing
