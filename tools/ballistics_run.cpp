// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// ballistics-run SCRIPT [--out DIR]: plays a runner script against the program on a virtual
// clock. Prints one line per step and a summary; exits 0 when every step passed, 1 when one
// failed, 2 on a malformed script or bad usage.
#include <iostream>
#include <string>

#include "runner/runner.h"

namespace {

constexpr int kAllPassed = 0;
constexpr int kStepFailed = 1;
constexpr int kBadInput = 2;

int Usage() {
  std::cerr << "usage: ballistics-run SCRIPT [--out DIR]\n";
  return kBadInput;
}

}  // namespace

int main(int argc, char** argv) {
  std::string scriptPath;
  ballistics::runner::RunOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--out") {
      if (i + 1 >= argc || options.OutDir) return Usage();
      options.OutDir = argv[++i];
    } else if (!argument.empty() && argument[0] == '-') {
      return Usage();
    } else if (scriptPath.empty()) {
      scriptPath = argument;
    } else {
      return Usage();
    }
  }
  if (scriptPath.empty()) return Usage();

  // Each snapshot is written and dropped.
  options.KeepScreens = false;
  std::string script;
  try {
    script = ballistics::runner::ReadScriptFile(scriptPath);
  } catch (const ballistics::runner::ScriptFileError& e) {
    std::cerr << e.what() << '\n';
    return kBadInput;
  }
  try {
    const ballistics::runner::Result result = ballistics::runner::RunScript(script, options);
    for (const std::string& line : result.Log) std::cout << line << '\n';
    std::cout << result.Passed << " steps passed, " << result.Failed << " failed\n";
    return result.Failed == 0 ? kAllPassed : kStepFailed;
  } catch (const ballistics::runner::ScriptError& e) {
    std::cerr << scriptPath << ": " << e.what() << '\n';
    return kBadInput;
  }
}
