// The narrow platform interface under the display services: time, key events and
// presentation. The desktop backend uses SDL2; the headless one a virtual clock and
// scripted keys.
#pragma once

#include <limits>

#include "display/keys.h"
#include "display/picture.h"

namespace ballistics {

inline constexpr double kNoDeadline = std::numeric_limits<double>::infinity();

enum class WaitKind {
  Poll,      // a keyboard poll: take what has arrived, do not block
  IdlePoll,  // a poll of an empty queue after one, nothing drawn, no pause between: yield ~1 ms
  Pause,     // block until the deadline (Delay, Pace); presses that arrive are queued
  KeyPress,  // block until a new press arrives or the deadline passes (WaitKey)
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Seconds on a monotonic clock (real or virtual).
  virtual double Now() = 0;
  // Seconds since midnight, with hundredths or finer.
  virtual double TimeOfDay() = 0;
  // Delivers the presses that arrived into `keys` (KeyboardQueue::Press), shows `picture` if
  // it changed since it was last shown, and waits as `kind` says. May throw ProgramEnd when
  // the user closes the window.
  virtual void Wait(WaitKind kind, double deadline, const Picture& picture,
                    KeyboardQueue& keys) = 0;
};

}  // namespace ballistics
