// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The runner's script parser on arbitrary text.
//
// Checks: a malformed script is ScriptError, whose line lies within the script and whose
// message is "line N: <reason>"; nothing else is thrown. A script that parses gives steps in
// line order with sound values (keys for every press, a plain screen name, a generator state
// below 2^24, a finite time, waits of at most an hour together), and the steps' own texts,
// one per line, parse to the same steps.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "runner/runner.h"
#include "runner/script.h"

namespace ballistics::fuzz {
namespace {

using runner::KeysOf;
using runner::ParseScript;
using runner::ScriptError;
using runner::Step;
using runner::StepKind;

int LineCount(std::string_view script) {
  int lines = 1;
  for (const char c : script) lines += c == '\n';
  return lines;
}

void CheckSteps(const std::vector<Step>& steps, int lines) {
  int previous = 0;
  std::int64_t waits = 0;
  for (const Step& step : steps) {
    if (step.Line <= previous || step.Line > lines) {
      Fail("step on line " + std::to_string(step.Line) + " after line " + std::to_string(previous) +
           " of " + std::to_string(lines));
    }
    previous = step.Line;
    if (step.Text.empty()) Fail("a step without its text");
    switch (step.Kind) {
      case StepKind::Press:
        if (KeysOf(step).empty()) Fail("a press without keys: " + std::string(step.Text));
        break;
      case StepKind::Screen:
        if (step.Name.empty() || step.Name.find('/') != std::string::npos || step.Name == "." ||
            step.Name == "..") {
          Fail("screen name \"" + std::string(step.Name) + "\"");
        }
        break;
      case StepKind::Random:
        if (step.State > 0xFFFFFF) Fail("generator state " + std::to_string(step.State));
        break;
      case StepKind::Clock:
        if (!(step.Seconds >= 0 && step.Seconds < 24 * 3600)) Fail(std::string(step.Text));
        break;
      case StepKind::Wait:
        waits += step.Nanoseconds;
        if (step.Nanoseconds < 0 || waits > runner::kRunNanoseconds ||
            step.Seconds != static_cast<double>(step.Nanoseconds) / 1e9) {
          Fail(std::string(step.Text));
        }
        break;
      default:
        break;
    }
  }
}

bool SameSteps(const std::vector<Step>& a, const std::vector<Step>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].Kind != b[i].Kind || KeysOf(a[i]) != KeysOf(b[i]) || a[i].Seconds != b[i].Seconds ||
        a[i].Nanoseconds != b[i].Nanoseconds || a[i].State != b[i].State ||
        a[i].Name != b[i].Name || a[i].Text != b[i].Text) {
      return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace ballistics::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ballistics::fuzz;
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  std::vector<Step> steps;
  try {
    steps = ParseScript(script);
  } catch (const ScriptError& error) {
    if (error.Line < 1 || error.Line > LineCount(script)) {
      Fail("error on line " + std::to_string(error.Line));
    }
    const std::string expected = "line " + std::to_string(error.Line) + ": " + error.Reason;
    // A reason may quote a NUL from the script, where what() ends.
    if (std::strcmp(error.what(), expected.c_str()) != 0 || error.Reason.empty()) {
      Fail(std::string("message \"") + error.what() + "\"");
    }
    return 0;
  }
  CheckSteps(steps, LineCount(script));

  std::string rewritten;
  for (const Step& step : steps) rewritten += std::string(step.Text) + "\n";
  std::vector<Step> again;
  try {
    again = ParseScript(rewritten);
  } catch (const ScriptError& error) {
    Fail(std::string("the steps' own texts do not parse: ") + error.what());
  }
  if (!SameSteps(steps, again)) Fail("the steps' own texts parse to other steps");
  return 0;
}
