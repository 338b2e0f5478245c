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

void HeadlessBackend::BeginWait(const WaitRequest& request, const Picture& picture,
                                KeyboardQueue& keys) {
  ++waits_;
  inWait_ = true;
  request_ = request;
  picture_ = &picture;
  queue_ = &keys;
}

void HeadlessBackend::EndWait() {
  inWait_ = false;
  picture_ = nullptr;
  queue_ = nullptr;
}

void HeadlessBackend::Gather() {
  wake_ = driver_ != nullptr ? driver_->OnWait(*this, *picture_) : kNoDeadline;
  while (!arriving_.empty()) {
    queue_->Press(arriving_.front());
    arriving_.pop_front();
  }
  for (; keylessPresses_ != 0; --keylessPresses_) queue_->Press(Key{});
  if (request_.Kind == WaitKind::Poll) now_ += kPollSeconds;
}

void HeadlessBackend::Sleep(double until, bool untilKey) {
  (void)untilKey;  // the driver's presses come only when it is consulted
  if (request_.Kind == WaitKind::IdlePoll) {
    // The rest of a poll that finds nothing, taken whole to its deadline (also one that may
    // last until a key): nothing is drawn meanwhile, and the driver is consulted as it begins.
    Gather();
    now_ = std::max(now_, request_.Deadline);
    return;
  }
  // Jump to whatever comes first: the end of the sleep, or the driver's next moment, where it
  // is consulted again. A wake that is not ahead of now cannot move anything and is not
  // waited for.
  if (wake_ > now_ && wake_ < until) {
    now_ = wake_;
  } else if (std::isinf(until)) {
    now_ += kEndlessWaitStep;
  } else {
    now_ = until;
    return;
  }
  Gather();
}

}  // namespace ballistics
