/*
 * Runs a program's waits on a virtual clock that moves only inside Wait, so nothing sleeps. Each
 * round consults the driver, passes its presses to the keyboard queue, then returns or jumps the
 * clock and goes round again.
 */
#include "display/headless_backend.h"

#include <algorithm>
#include <cmath>

namespace ballistics {

namespace {

constexpr double kSecondsPerDay = 24 * 3600.0;

}  // namespace

// A negative start becomes midnight and a longer one wraps: 90000 s gives 3600, or 01:00.
HeadlessBackend::HeadlessBackend(double startTimeOfDay)
    : startTimeOfDay_(std::fmod(std::max(0.0, startTimeOfDay), kSecondsPerDay)) {}

double HeadlessBackend::TimeOfDay() { return std::fmod(startTimeOfDay_ + now_, kSecondsPerDay); }

bool HeadlessBackend::Idle() const {
  // kind_ keeps its value after a wait ends, so inWait_ must be tested too.
  return inWait_ && (kind_ == WaitKind::KeyPress || kind_ == WaitKind::IdlePoll) &&
         arriving_.empty();
}

void HeadlessBackend::Deliver(KeyboardQueue& keys) {
  while (!arriving_.empty()) {
    keys.Press(arriving_.front());
    arriving_.pop_front();
  }
}

void HeadlessBackend::Wait(WaitKind kind, double deadline, const Picture& picture,
                           KeyboardQueue& keys) {
  ++waits_;
  struct WaitScope {
    HeadlessBackend& backend;
    WaitScope(HeadlessBackend& b, WaitKind kind, double deadline, const KeyboardQueue& keys)
        : backend(b) {
      backend.inWait_ = true;
      backend.queue_ = &keys;
      backend.kind_ = kind;
      backend.deadline_ = deadline;
    }
    // Runs also when OnWait throws, so queue_ is not left pointing at the caller's queue.
    ~WaitScope() {
      backend.inWait_ = false;
      backend.queue_ = nullptr;
    }
  } scope(*this, kind, deadline, keys);

  // Taken before the driver is asked, so a press it makes in the first round ends a KeyPress wait.
  const std::uint64_t pressesAtStart = keys.Presses();
  for (;;) {
    const double wake = driver_ != nullptr ? driver_->OnWait(*this, picture) : kNoDeadline;
    Deliver(keys);
    switch (kind) {
      case WaitKind::Poll:
        now_ += kPollSeconds;
        return;
      case WaitKind::IdlePoll:
        now_ += kIdlePollSeconds;
        return;
      case WaitKind::Pause:
        if (now_ >= deadline) return;
        break;
      case WaitKind::KeyPress:
        if (keys.Presses() != pressesAtStart || now_ >= deadline) return;
        break;
    }
    // Jump to whatever comes first: the end of the wait, which ends it, or the driver's next
    // moment. A wake that is not ahead of now cannot move anything and is not waited for.
    if (wake > now_ && wake < deadline) {
      now_ = wake;
    } else if (std::isinf(deadline)) {
      now_ += kEndlessWaitStep;
    } else {
      // Still ahead of now_, as the switch returns once it is reached: the clock never runs back.
      now_ = deadline;
      return;
    }
  }
}

}  // namespace ballistics
