// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// ballistics-run SCRIPT [--out DIR]: plays a runner script against the program on a virtual
// clock. Prints each step's line as the step ends, then a summary; exits 0 when every step
// passed, 1 when one failed or the log could not be written, 2 on a malformed script, bad
// usage or an out folder another run holds (found before the first step).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runner/files.h"
#include "runner/runner.h"
#include "runner/script.h"

namespace {

namespace runner = ballistics::runner;

constexpr int kAllPassed = 0;
constexpr int kStepFailed = 1;
constexpr int kBadInput = 2;

int Usage() {
  runner::WriteText(stderr, "usage: ballistics-run SCRIPT [--out DIR]\n");
  return kBadInput;
}

int Refuse(const std::string& message) {
  runner::WriteText(stderr, message + "\n");
  return kBadInput;
}

// One line of the log, written out at once; false (and `error` says why) when it cannot be.
bool WriteLine(const std::string& line, std::string& error) {
  errno = 0;
  if (!runner::WriteText(stdout, line + "\n")) {
    error = errno != 0 ? std::strerror(errno) : "write error";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::string closed = runner::OpenStandardStreams(); !closed.empty()) {
    std::fprintf(stderr, "ballistics-run: cannot write the log (%s)\n", closed.c_str());
    return kStepFailed;
  }
  static const std::filesystem::path kOutOption = "--out";
  std::filesystem::path scriptPath;
  runner::RunOptions options;
  const std::vector<std::filesystem::path> arguments = runner::Arguments(argc, argv);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::filesystem::path::string_type& argument = arguments[i].native();
    if (argument == kOutOption.native()) {
      if (i + 1 >= arguments.size() || options.OutDir) return Usage();
      options.OutDir = arguments[++i];
      if (options.OutDir->empty()) return Refuse("ballistics-run: --out needs a folder's name");
    } else if ((argument.empty() || argument[0] != '-') && scriptPath.empty()) {
      scriptPath = arguments[i];
    } else {
      return Usage();  // an option it does not know, or a second script
    }
  }
  if (scriptPath.empty()) return Usage();

  std::string script;
  try {
    script = runner::ReadScriptFile(scriptPath);
    runner::CheckScript(script);
  } catch (const runner::ScriptFileError& e) {
    return Refuse(e.what());
  } catch (const runner::ScriptError& e) {
    return Refuse(runner::Shown(scriptPath) + ": " + e.what());
  }
  if (options.OutDir) {
    std::string problem = runner::PrepareFolder(*options.OutDir);
    if (problem.empty()) problem = runner::HoldFolder(*options.OutDir);
    if (!problem.empty()) return Refuse("ballistics-run: " + problem);
    runner::RemoveFilesOfEndedRuns(*options.OutDir);
  }

  // Each snapshot is written and dropped, each line of the log written as its step ends.
  options.KeepScreens = false;
  std::string logError;
  options.OnLog = [&](const std::string& line) { return WriteLine(line, logError); };
  runner::RemoveNewFilesOnSignals();
  const runner::Result result = runner::RunScript(script, options);
  if (logError.empty()) {
    WriteLine(std::to_string(result.Passed) + " steps passed, " + std::to_string(result.Failed) +
                  " failed",
              logError);
  }
  if (!logError.empty()) {
    runner::WriteText(stderr, "ballistics-run: cannot write the log (" + logError + ")\n");
    return kStepFailed;
  }
  return result.Failed == 0 ? kAllPassed : kStepFailed;
}
