// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// A screen's prompt: the lines it writes, what it says, and the wait for one of the keys that
// answer it. Every other key is read and dropped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/display.h"

namespace ballistics {

// A line of a prompt, written at its place with WriteAt.
struct PromptLine {
  int Row;
  int Column;
  std::string_view Text;
};

// How a prompt reads each key.
enum class PromptRead {
  // A wait for a decision: WaitKey(TimeOut) for a new press, then PollKey. A key typed
  // before the prompt is read only at the next press; a press that types nothing (Shift) and
  // the time-out read no key, which Key{} among the keys takes as an answer.
  AfterPress,
  // PollKey alone: keys typed ahead are read at once. The loop draws nothing and reads no
  // clock, so once it waits for the user a poll that finds no key rests until the next key.
  Polled,
};

struct Prompt {
  std::vector<PromptLine> Lines{};  // written first, in order
  std::string Spoken{};             // then said as Kind, when there is anything to say
  Said Kind = Said::Event;
  std::optional<ScreenOutline> Outline{};  // then given as the screen's outline
  std::vector<Key> Keys{};                 // the answers
  PromptRead Read = PromptRead::AfterPress;
  int TimeOut = 0;  // seconds of each WaitKey; 0 waits as long as it takes
};

// Shows and says the prompt, then reads keys until one of its answers, which it returns.
Key Ask(Display& display, const Prompt& prompt);

}  // namespace ballistics
