// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/headless/headless_backend.h"

#include <algorithm>
#include <cmath>

namespace ballistics {

namespace {

constexpr double kSecondsPerDay = 24 * 3600.0;

}  // namespace

HeadlessBackend::HeadlessBackend(double startTimeOfDay)
    : startTimeOfDay_(std::fmod(std::max(0.0, startTimeOfDay), kSecondsPerDay)) {}

double HeadlessBackend::TimeOfDay() { return std::fmod(startTimeOfDay_ + now_, kSecondsPerDay); }

bool HeadlessBackend::Idle() const {
  return inWait_ && (request_.Kind == WaitKind::KeyPress || request_.Kind == WaitKind::IdlePoll) &&
         !PressPending();
}

bool HeadlessBackend::WaitsForUser() const { return Idle() && request_.ForUser; }

void HeadlessBackend::Deliver(KeyboardQueue& keys) {
  while (!arriving_.empty()) {
    keys.Press(arriving_.front());
    arriving_.pop_front();
  }
  for (; keylessPresses_ != 0; --keylessPresses_) keys.Press(Key{});
}

void HeadlessBackend::Wait(const WaitRequest& request, const Picture& picture,
                           KeyboardQueue& keys) {
  ++waits_;
  struct WaitScope {
    HeadlessBackend& backend;
    WaitScope(HeadlessBackend& b, const WaitRequest& request, const KeyboardQueue& keys)
        : backend(b) {
      backend.inWait_ = true;
      backend.queue_ = &keys;
      backend.request_ = request;
    }
    ~WaitScope() {
      backend.inWait_ = false;
      backend.queue_ = nullptr;
    }
  } scope(*this, request, keys);
  const WaitKind kind = request.Kind;
  const double deadline = request.Deadline;

  const std::uint64_t pressesAtStart = keys.Presses();
  for (;;) {
    const double wake = driver_ != nullptr ? driver_->OnWait(*this, picture) : kNoDeadline;
    Deliver(keys);
    switch (kind) {
      case WaitKind::Poll:
        now_ += kPollSeconds;
        return;
      case WaitKind::IdlePoll:
        // The rest of a poll that finds nothing, taken whole: nothing is drawn meanwhile.
        now_ = std::max(now_, deadline);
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
      now_ = deadline;
      return;
    }
  }
}

}  // namespace ballistics
