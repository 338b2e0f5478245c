// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The steps of a runner script, as parsed from its text (see runner.h for the language).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "display/keys.h"

namespace ballistics::runner {

enum class StepKind { Clock, Random, Press, Type, Idle, Wait, Screen, ExpectExit };

struct Step {
  int Line = 0;
  std::string Text;  // the step as written (the log shows it through Printable)
  StepKind Kind = StepKind::Idle;
  std::vector<Key> Keys;    // Press (also `type`)
  double Seconds = 0;       // Clock: time of day; Wait: how long
  std::uint32_t State = 0;  // Random
  std::string Name;         // Screen
};

// A malformed script: the 1-based line and what is wrong with it. what() is
// "line N: <reason>".
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& reason);
  int Line;
  std::string Reason;
};

// Throws ScriptError at the first malformed line.
std::vector<Step> ParseScript(std::string_view script);

// `text` fit to be shown on one line of a terminal: at most `characters` characters of it,
// then "…" when there is more; control characters, NUL and bytes that are no UTF-8 as
// \xNN (C1 controls as \u00NN), a backslash as \\.
std::string Printable(std::string_view text, std::size_t characters);
// A token of the script as its messages quote it: Printable's first 32 characters in double
// quotes, a double quote within as \".
std::string Quoted(std::string_view token);

}  // namespace ballistics::runner
