// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// A backend as on a loaded machine, where every wait overshoots: each one, even a poll, takes
// `waitSeconds`, and so does every sleep within one. It records whether the display services
// counted each wait as one for the user, and how many sentences had been said by then; it
// stops the program by throwing Stopped at its `limit`-th wait or sleep.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <vector>

#include "display/backend.h"

namespace ballistics::testing {

class LoadedBackend : public Backend {
 public:
  struct Stopped {};
  struct Seen {
    WaitKind Kind;
    bool ForUser;
    std::size_t Said;  // sentences said before the wait
  };

  explicit LoadedBackend(double waitSeconds, std::size_t limit = 1000)
      : waitSeconds_(waitSeconds), limit_(limit) {}

  // Presses `key` at the program's `wait`-th wait (counted from 0).
  void PressAt(std::size_t wait, Key key) {
    pressAt_ = wait;
    key_ = key;
  }

  double Now() override { return now_; }
  double TimeOfDay() override { return 0; }
  void BeginWait(const WaitRequest& request, const Picture&, KeyboardQueue& keys) override {
    Step();
    if (seen.size() == pressAt_) keys.Press(key_);
    seen.push_back({request.Kind, request.ForUser, said_});
  }
  void Gather() override {}
  FrameTiming Present() override { return {}; }
  void Sleep(double until, bool) override {
    Step();
    if (!std::isinf(until)) now_ = std::max(now_, until);
  }
  void Describe(std::string_view, Said) override { ++said_; }

  std::vector<Seen> seen;

 private:
  // A wait, and every sleep of one, takes its time; the limit counts them all.
  void Step() {
    if (steps_++ == limit_) throw Stopped{};
    now_ += waitSeconds_;
  }

  double waitSeconds_;
  std::size_t limit_;
  std::size_t steps_ = 0;
  std::size_t pressAt_ = static_cast<std::size_t>(-1);
  Key key_;
  double now_ = 0;
  std::size_t said_ = 0;
};

}  // namespace ballistics::testing
