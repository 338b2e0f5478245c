// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// browser_reference_seconds SCRIPT...: plays each runner script on the virtual clock and
// prints the virtual seconds it took, one line per script. The browser tests take the count
// budget of an animation as the difference of two scripts, one ending where it starts and
// one where it ends.
#include <fstream>
#include <iostream>
#include <sstream>

#include "runner/runner.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: browser_reference_seconds SCRIPT...\n";
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    std::ifstream file(argv[i], std::ios::binary);
    if (!file) {
      std::cerr << argv[i] << ": cannot read the script\n";
      return 2;
    }
    std::stringstream script;
    script << file.rdbuf();
    try {
      const ballistics::runner::Result result = ballistics::runner::RunScript(script.str());
      if (result.Failed != 0) {
        for (const std::string& line : result.Log) std::cerr << line << '\n';
        return 1;
      }
      std::cout << result.Seconds << '\n';
    } catch (const ballistics::runner::ScriptError& error) {
      std::cerr << argv[i] << ": " << error.what() << '\n';
      return 2;
    }
  }
  return 0;
}
