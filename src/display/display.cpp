// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The state of the display services and the parts that pace, read keys and draw numbers at
// random. Text output lives in text_screen.cpp, graphics in graphics.cpp, shape strings in
// shape.cpp, fills and blocks in flood_fill.cpp and blocks.cpp.
#include "display/display.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace ballistics {

int RoundHalfEven(double value) {
  // A value that is not a number has no integer; the program would stop with an overflow.
  if (std::isnan(value)) throw DisplayError(kOverflow);
  // Coordinates are 16-bit in the program; clamping keeps absurd values from overflowing.
  const double clamped = std::clamp(value, -1.0e9, 1.0e9);
  return static_cast<int>(std::nearbyint(clamped));
}

Display::Display(Backend& backend) : backend_(backend) { StartPausesAfresh(); }

void Display::StartPausesAfresh() {
  delayDeadline_ = backend_.Now();
  waitedSinceStart_ = false;
}

void Display::SetMode(DisplayMode mode) {
  if (mode == picture_.Mode) return;
  picture_.Mode = mode;
  ClearScreen();
}

void Display::ClearScreen() {
  std::fill(picture_.Pixels.begin(), picture_.Pixels.end(), std::uint8_t{0});
  std::fill(picture_.Cells.begin(), picture_.Cells.end(), std::uint8_t{' '});
  cursorRow_ = 1;
  cursorColumn_ = 1;
  if (picture_.Mode == GraphicsMode) ResetPen();
  Changed(0, kSurfaceHeight - 1);
  // Whatever outline the screen had went with its picture.
  backend_.Outline(ScreenOutline{});
}

void Display::MarkRows(int top, int bottom) {
  top = std::max(top, 0);
  bottom = std::min(bottom, kSurfaceHeight - 1);
  // The change under way completes with the next Version.
  const std::uint64_t version = picture_.Version + 1;
  for (int y = top; y <= bottom; ++y) picture_.RowVersions[static_cast<std::size_t>(y)] = version;
}

void Display::ResetPen() {
  pen_ = PenState{};
  penColour_ = kForegroundColour;
  turnAngle_ = 0;
}

void Display::RequireGraphics() const {
  if (picture_.Mode != GraphicsMode) throw DisplayError(kIllegalFunctionCall);
}

Key Display::PollKey(PollRest rest) {
  // Only a loop that does nothing but poll waits for input this way; a frame that pauses
  // has its own pacing even when it draws nothing, and must not be slowed by a rest.
  const bool busySincePoll = picture_.Version != versionAtLastPoll_ || pausedSincePoll_;
  versionAtLastPoll_ = picture_.Version;
  pausedSincePoll_ = false;
  const double now = backend_.Now();
  if (keys_.Empty() && !busySincePoll) {
    // A loop of idle polls rests in the backend's event wait, which a key ends at once. Each
    // rest costs the window system some tens of microseconds, so a loop that has only polled
    // for a while rests longer; only a loop that watched the clock would see the longer step.
    if (idlePollsInRow_ == 0 || keys_.Presses() != pressesAtIdlePoll_) {
      idleSince_ = now;
      idlePollsSince_ = 0;
    }
    const double idleFor = now - idleSince_;
    const double step = idleFor < kShortIdleSeconds ? kIdleStep : kLongIdleStep;
    const bool forUser = idlePollsSince_ >= kIdleSettlePolls && idleFor >= kIdleSettleSeconds;
    ++idlePollsSince_;
    Wait({.Kind = WaitKind::IdlePoll,
          .Deadline = now + step,
          .ForUser = forUser,
          .UntilKey = forUser && rest == PollRest::UntilKey});
    pressesAtIdlePoll_ = keys_.Presses();
    // A loop of idle polls waits for the user: like WaitKey, it is no part of an animation's
    // time budget, so the first frame after it does not race to catch up. (A single idle
    // poll is the second key poll of one animation frame and keeps the budget.)
    if (++idlePollsInRow_ >= 2) StartPausesAfresh();
  } else {
    Wait({WaitKind::Poll, now, false});
  }
  return keys_.Take();
}

namespace {

// Ends the backend's wait however the display services leave it.
struct BackendWait {
  BackendWait(Backend& backend, const WaitRequest& request, const Picture& picture,
              KeyboardQueue& keys)
      : backend(backend) {
    backend.BeginWait(request, picture, keys);
  }
  ~BackendWait() { backend.EndWait(); }
  BackendWait(const BackendWait&) = delete;
  BackendWait& operator=(const BackendWait&) = delete;
  Backend& backend;
};

}  // namespace

double PauseWakeTime(const FrameTiming& frame, double now, double deadline) {
  if (std::isinf(frame.HeldBackUntil)) return deadline;
  if (deadline - now < frame.Period) return std::max(deadline, frame.HeldBackUntil);
  return std::min(deadline, frame.HeldBackUntil);
}

void Display::Wait(const WaitRequest& request) {
  // The work before an animation's first picture (the program's start, a screen drawn after a
  // key) is no stall of it: on a slow machine the animation starts with its first picture
  // rather than skip its first frames.
  if (!waitedSinceStart_) {
    waitedSinceStart_ = true;
    const double now = backend_.Now();
    if (now - delayDeadline_ > kLongestSetUp) delayDeadline_ = now;
  }
  if (request.Kind != WaitKind::IdlePoll) idlePollsInRow_ = 0;
  WaitRequest paced = request;
  paced.ShortestFramePeriod = shortestFramePeriod_;
  const std::uint64_t pressesAtStart = keys_.Presses();
  const double deadline = request.Deadline;
  const BackendWait wait(backend_, paced, picture_, keys_);
  switch (request.Kind) {
    case WaitKind::Poll:
      backend_.Gather();
      backend_.Present();
      return;
    case WaitKind::IdlePoll: {
      // One rest in the backend's sleep, which also gathers what has arrived and is ended by
      // a key; a loop that only waits for keys may rest until the next key. A picture held
      // back is shown on the way.
      const FrameTiming frame = backend_.Present();
      backend_.Sleep(std::min(request.UntilKey ? kNoDeadline : deadline, frame.HeldBackUntil),
                     true);
      return;
    }
    case WaitKind::Pause:
    case WaitKind::KeyPress:
      break;
  }
  // What the screen drew is shown before the program pauses or waits for the user, and
  // whenever a frame held back may be shown meanwhile.
  const bool forKey = request.Kind == WaitKind::KeyPress;
  backend_.Gather();
  for (;;) {
    const FrameTiming frame = backend_.Present();
    const double now = backend_.Now();
    if (now >= deadline || (forKey && keys_.Presses() != pressesAtStart)) return;
    backend_.Sleep(
        forKey ? std::min(deadline, frame.HeldBackUntil) : PauseWakeTime(frame, now, deadline),
        forKey);
  }
}

void Display::WaitKey(int seconds) {
  const double deadline = seconds > 0 ? backend_.Now() + seconds : kNoDeadline;
  Wait({WaitKind::KeyPress, deadline, true});
  // A wait for the user is no part of an animation's time budget.
  StartPausesAfresh();
}

void Display::WaitUntil(double seconds) {
  // Keep the pauses against an accumulated deadline, so that an animation takes its whole
  // count budget however the single sleeps jitter, and catches up after a stall: the frames
  // already late follow without a pause (the outputs show the latest of them), and it still
  // ends on time. Only after a stall too long to catch up does it start afresh from now.
  pausedSincePoll_ = true;
  const double now = backend_.Now();
  if (delayDeadline_ < now - kLongestCaughtUpStall) delayDeadline_ = now;
  delayDeadline_ += seconds;
  if (backend_.Now() < delayDeadline_) Wait({WaitKind::Pause, delayDeadline_, false});
}

void Display::Delay(double n) {
  const double counts = std::max(0.0, std::floor(n) + 1);
  WaitUntil(counts * kDelayCountSeconds);
}

void Display::Pace(double seconds) { WaitUntil(std::max(0.0, seconds)); }

void Display::LimitFrameRate(double perSecond) {
  shortestFramePeriod_ = perSecond > 0 ? 1.0 / perSecond : 0.0;
}

float Display::Random() {
  randomState_ = (randomState_ * 214013u + 2531011u) & 0xFFFFFFu;
  return static_cast<float>(randomState_) / 16777216.0f;
}

void Display::Randomize(float seed) {
  if (randomPinned_) {
    randomState_ = pinnedState_;
    return;
  }
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(seed);
  randomState_ = (bits ^ (bits >> 8) ^ (bits >> 24)) & 0xFFFFFFu;
}

float Display::ClockSeconds() {
  // The clock steps in hundredths. The small allowance keeps a time of day that is a whole
  // number of hundredths from dropping to the one before through binary fractions.
  const double hundredths = std::floor(backend_.TimeOfDay() * 100.0 + 1e-6);
  return static_cast<float>(hundredths / 100.0);
}

void Display::EndProgram() {
  SetMode(TextMode);  // the mode the program started in
  throw ProgramEnd{0};
}

}  // namespace ballistics
