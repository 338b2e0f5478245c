// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers for tests that drive the program through runner scripts.
#pragma once

#include <sstream>
#include <string>

#include "runner/runner.h"

namespace ballistics::testing {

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
