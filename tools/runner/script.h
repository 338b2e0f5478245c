// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The steps of a runner script, as read from its text (see runner.h for the language). The
// steps are read one at a time and point into the script's text, so that reading a script
// takes no memory per step.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "display/keys.h"

namespace ballistics::runner {

// The most virtual time a run may take, its waits and the program's own time together: an
// hour of the busiest screen (the menu's screen saver) takes the runner about two seconds.
constexpr double kRunSeconds = 3600;
// Waits are counted in whole nanoseconds, as written: 360000 waits of 0.01 s are the hour
// exactly, which binary fractions of a second would make a little more.
constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::int64_t kRunNanoseconds = 3600 * kNanosecondsPerSecond;

enum class StepKind { Clock, Random, Press, Type, Idle, Wait, Screen, ExpectExit };

struct Step {
  int Line = 0;
  std::string_view Text;  // the step as written (the log shows it through Printable)
  StepKind Kind = StepKind::Idle;
  std::string_view Keys;         // Press: its keys as written; Type: the text within the quotes
  double Seconds = 0;            // Clock: time of day; Wait: how long (Nanoseconds / 1e9)
  std::int64_t Nanoseconds = 0;  // Wait: how long, exactly (a finer fraction rounds up);
                                 // any wait longer than the run is kRunNanoseconds + 1
  std::uint32_t State = 0;       // Random
  std::string_view Name;         // Screen
};

// A malformed script: the 1-based line and what is wrong with it. what() is
// "line N: <reason>".
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& reason);
  int Line;
  std::string Reason;
};

// Reads the steps of a script one at a time. Step's views point into `script`.
class ScriptReader {
 public:
  explicit ScriptReader(std::string_view script);
  // The next step; nullopt after the last. Throws ScriptError at a malformed line (see
  // CheckScript for what only the whole script shows).
  std::optional<Step> Next();

 private:
  std::string_view script_;
  std::size_t pos_ = 0;
  int line_ = 0;
  bool first_ = true;
};

// The keys of a press or type step, one at a time.
class KeyReader {
 public:
  explicit KeyReader(const Step& step);
  std::optional<Key> Next();  // nullopt after the last; throws ScriptError at a bad key

 private:
  std::string_view keys_;
  std::size_t pos_ = 0;
  int line_;
  bool text_;
};

// Checks a whole script: every line, the screen names against each other (names that
// differ only in case are one file on Windows) and the waits against kRunSeconds. Throws
// ScriptError at the first line at fault. It keeps 8 bytes per `screen` step.
void CheckScript(std::string_view script);

// Every step of a checked script (for tests and the fuzzer; the runner reads them as it goes).
std::vector<Step> ParseScript(std::string_view script);
std::vector<Key> KeysOf(const Step& step);

// `text` fit to be shown on one line of a terminal: at most `characters` characters of it,
// then "…" when there is more; control characters, NUL and bytes that are no UTF-8 as
// \xNN, C1 controls and the characters nobody can see (format characters such as the soft
// hyphen, zero-width space, direction overrides and byte order mark; every space but the
// plain one) as \uNNNN or \UNNNNNNNN, a backslash as \\.
std::string Printable(std::string_view text, std::size_t characters);
// A token of the script as its messages quote it: Printable's first 32 characters in double
// quotes, a double quote within as \".
std::string Quoted(std::string_view token);

}  // namespace ballistics::runner
