// A minimal backend for unit tests of the display services: a virtual clock that jumps to
// every deadline, and presses queued by the test that arrive at the next wait.
#pragma once

#include <cmath>
#include <deque>

#include "display/backend.h"

namespace ballistics::testing {

class FakeBackend : public Backend {
 public:
  double Now() override { return now_; }
  double TimeOfDay() override { return 12 * 3600.0 + now_; }
  void Wait(WaitKind kind, double deadline, const Picture&, KeyboardQueue& keys) override {
    ++waits_;
    if (!arriving_.empty()) {
      while (!arriving_.empty()) {
        keys.Press(arriving_.front());
        arriving_.pop_front();
      }
      return;
    }
    if (kind == WaitKind::Pause || kind == WaitKind::KeyPress) {
      now_ = std::isinf(deadline) ? now_ + 3600.0 : std::max(now_, deadline);
    } else if (kind == WaitKind::IdlePoll) {
      now_ += 0.001;
    }
  }

  // The press arrives at the next wait or poll ("" is a press without a key, like Shift).
  void Press(const Key& key) { arriving_.push_back(key); }
  int Waits() const { return waits_; }

 private:
  double now_ = 0;
  int waits_ = 0;
  std::deque<Key> arriving_;
};

}  // namespace ballistics::testing
