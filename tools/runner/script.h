// The steps of a runner script, as parsed from its text (see runner.h for the language).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/keys.h"

namespace ballistics::runner {

enum class StepKind { Clock, Random, Press, Type, Idle, Wait, Screen, ExpectExit };

struct Step {
  int Line = 0;
  std::string Text;  // the step as written, for the log
  StepKind Kind = StepKind::Idle;
  std::vector<Key> Keys;    // Press (also `type`)
  double Seconds = 0;       // Clock: time of day; Wait: how long
  std::uint32_t State = 0;  // Random
  std::string Name;         // Screen
};

// Throws ScriptError at the first malformed line.
std::vector<Step> ParseScript(std::string_view script);

}  // namespace ballistics::runner
