// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// ballistics-run SCRIPT [--out DIR]: plays a runner script against the program on a virtual
// clock. Prints each step's line as the step ends, then a summary; exits 0 when every step
// passed, 1 when one failed or the log could not be written, 2 on a malformed script or bad
// usage (found before the first step).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "runner/runner.h"
#include "runner/script.h"

namespace {

namespace runner = ballistics::runner;

constexpr int kAllPassed = 0;
constexpr int kStepFailed = 1;
constexpr int kBadInput = 2;

int Usage() {
  std::fputs("usage: ballistics-run SCRIPT [--out DIR]\n", stderr);
  return kBadInput;
}

int Refuse(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return kBadInput;
}

// One line of the log, written out at once; false (and `error` says why) when it cannot be.
bool WriteLine(const std::string& line, std::string& error) {
  errno = 0;
  if (std::fputs(line.c_str(), stdout) < 0 || std::fputc('\n', stdout) == EOF ||
      std::fflush(stdout) != 0) {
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
  std::string scriptPath;
  runner::RunOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--out") {
      if (i + 1 >= argc || options.OutDir) return Usage();
      options.OutDir = argv[++i];
      if (options.OutDir->empty()) return Refuse("ballistics-run: --out needs a folder's name");
    } else if (!argument.empty() && argument[0] == '-') {
      return Usage();
    } else if (scriptPath.empty()) {
      scriptPath = argument;
    } else {
      return Usage();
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
    if (const std::string problem = runner::PrepareFolder(*options.OutDir); !problem.empty()) {
      return Refuse("ballistics-run: " + problem);
    }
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
    std::fprintf(stderr, "ballistics-run: cannot write the log (%s)\n", logError.c_str());
    return kStepFailed;
  }
  return result.Failed == 0 ? kAllPassed : kStepFailed;
}
