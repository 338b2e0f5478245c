// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard, pause, generator and clock services, and the headless backend's virtual
// clock under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/headless/headless_backend.h"
#include "display/testing/test_hooks.h"
#include "support/loaded_backend.h"

namespace ballistics {
namespace {

// Runs the display services against a backend whose clock is virtual, so elapsed time is compared
// with exact figures and no test really sleeps. A test builds the backend first and the display on
// top of it, feeds in presses directly or through a driver, then makes display calls and reads the
// time they took from the backend. Keys come back through polls, which take clock time themselves,
// so time is measured before the keys are read. A pause of one count serves as the basic unit in
// the expected times.
constexpr double kCount = kDelayCountSeconds;

// --- WaitKey and PollKey ------------------------------------------------------------------

TEST(WaitKey, KeyAlreadyQueuedDoesNotEndTheWait) {
  HeadlessBackend backend;
  Display display(backend);
  backend.Press(Key::Character('a'));
  display.Delay(0);  // the press arrives during the pause
  const double start = backend.Now();
  display.WaitKey(5);
  EXPECT_DOUBLE_EQ(backend.Now() - start, 5.0);
  EXPECT_EQ(display.PollKey(), Key::Character('a'));
  EXPECT_EQ(display.PollKey(), Key{});
}

TEST(WaitKey, NewPressEndsTheWaitAndTheOlderKeyIsReadFirst) {
  HeadlessBackend backend;
  Display display(backend);
  backend.Press(Key::Character('a'));
  display.Delay(0);
  // Pressed after the pause, so it is still on its way when the wait begins. That is what
  // separates it from 'a', which is already queued and would not end the wait.
  backend.Press(KeyUp);  // arrives during the wait
  const double start = backend.Now();
  display.WaitKey(5);
  EXPECT_DOUBLE_EQ(backend.Now(), start);
  EXPECT_EQ(display.PollKey(), Key::Character('a'));
  EXPECT_EQ(display.PollKey(), KeyUp);
  EXPECT_EQ(display.PollKey(), Key{});
}

TEST(WaitKey, ShiftEndsTheWaitAndGivesNoKey) {
  HeadlessBackend backend;
  Display display(backend);
  // An empty key stands for a press that yields no character: it ends the wait but leaves nothing
  // in the queue.
  backend.Press(Key{});
  const double start = backend.Now();
  display.WaitKey(15);
  EXPECT_DOUBLE_EQ(backend.Now(), start);
  EXPECT_EQ(display.PollKey(), Key{});
}

TEST(WaitKey, TimeOutAdvancesTheClockBySeconds) {
  HeadlessBackend backend;
  Display display(backend);
  display.Delay(0);
  display.WaitKey(5);
  EXPECT_DOUBLE_EQ(backend.Now(), kCount + 5.0);
  EXPECT_EQ(display.PollKey(), Key{});
}

// Presses one key once the clock has reached `at`, and records what the program was doing
// each time it was consulted.
class PressAt : public HeadlessDriver {
 public:
  PressAt(double at, Key key) : at_(at), key_(std::move(key)) {}
  // Records the wait before it may press, so `idle` shows the state the driver found. The returned
  // value is the time at which it next needs to be consulted: with `at` = 100 the first call
  // returns 100, the clock jumps there, and the second call presses.
  double OnWait(HeadlessBackend& backend, const Picture&) override {
    kinds.push_back(backend.CurrentWait());
    idle.push_back(backend.Idle());
    if (!pressed_ && backend.Now() >= at_) {
      backend.Press(key_);
      pressed_ = true;
      idleWithPressOnItsWay = backend.Idle();
    }
    return pressed_ ? kNoDeadline : at_;
  }
  std::vector<WaitKind> kinds;
  std::vector<bool> idle;
  // Starts out true, so a test expecting false also proves that the press was made.
  bool idleWithPressOnItsWay = true;

 private:
  double at_;
  Key key_;
  bool pressed_ = false;
};

TEST(WaitKey, ZeroWaitsForThePressAloneAndJumpsToIt) {
  HeadlessBackend backend;
  PressAt driver(100.0, Key::Character('q'));
  backend.SetDriver(&driver);
  Display display(backend);
  display.WaitKey(0);
  EXPECT_DOUBLE_EQ(backend.Now(), 100.0);
  EXPECT_EQ(display.PollKey(), Key::Character('q'));
}

// A loop that only polls asks for the user once it has polled five times in a row with
// nothing drawn and no press, however long each rest took: three polls that drop typed-ahead
// keys after a drawing never ask, and a key that is answered with a drawing starts the count
// again.
TEST(PollKey, ALoopOfPollsAsksFromItsSixthQuietPollHoweverLongTheRestsTake) {
  testing::LoadedBackend backend(0.010);
  backend.PressAt(8, KeyUp);
  Display display(backend);
  display.ClearScreen();
  std::string seen;
  for (int i = 0; i < 17; ++i) {
    if (display.PollKey().Empty()) continue;
    seen += "(key) ";
    display.ClearScreen();
  }
  for (const auto& wait : backend.seen) {
    seen += wait.Kind == WaitKind::Poll ? "P" : wait.Kind == WaitKind::IdlePoll ? "I" : "?";
    seen += wait.ForUser ? "+ " : "- ";
  }
  EXPECT_EQ(seen,
            "(key) "
            "P- I- I- I- I- I- I+ I+ I+ P- I- I- I- I- I- I+ I+ ");
}

// --- The waits over a backend's sleeps ------------------------------------------------------

// A backend whose every sleep ends early, at an event of the output every 4 ms, and that has a
// key pressed at `pressAt`.
class RestlessBackend : public Backend {
 public:
  static constexpr double kEventEvery = 0.004;
  explicit RestlessBackend(double pressAt) : pressAt_(pressAt) {}
  double Now() override { return now_; }
  double TimeOfDay() override { return 0; }
  void BeginWait(const WaitRequest&, const Picture&, KeyboardQueue& keys) override {
    keys_ = &keys;
  }
  void Gather() override {
    if (now_ < pressAt_) return;
    keys_->Press(KeyUp);
    pressAt_ = kNoDeadline;
  }
  FrameTiming Present() override { return {}; }
  void Sleep(double until, bool) override {
    ++sleeps;
    now_ = std::min(until, now_ + kEventEvery);
    Gather();
  }
  int sleeps = 0;

 private:
  double now_ = 0;
  double pressAt_;
  KeyboardQueue* keys_ = nullptr;
};

// The display services sleep again after a sleep that ended early: a pause lasts to its
// deadline, a wait for a key to its time limit or to the press.
TEST(Waits, LastToTheirEndThoughEverySleepEndsEarly) {
  struct Case {
    const char* what;
    double pressAt;
    void (*wait)(Display&);
    double end;
  };
  for (const Case c : {
           Case{"a pause", kNoDeadline, [](Display& d) { d.Pace(0.05); }, 0.05},
           Case{"a wait for a key", kNoDeadline, [](Display& d) { d.WaitKey(1); }, 1.0},
           Case{"a wait ended by a key", 0.3, [](Display& d) { d.WaitKey(1); }, 0.3},
       }) {
    RestlessBackend backend(c.pressAt);
    Display display(backend);
    c.wait(display);
    EXPECT_NEAR(backend.Now(), c.end, RestlessBackend::kEventEvery) << c.what;
    EXPECT_GE(backend.Now(), c.end) << c.what;
    EXPECT_GE(backend.sleeps, static_cast<int>(c.end / RestlessBackend::kEventEvery)) << c.what;
  }
}

// --- The headless backend's clock -----------------------------------------------------------

TEST(HeadlessBackend, PollsMoveTheClockAndAPollOfAnIdleLoopIsIdle) {
  HeadlessBackend backend;
  // With no deadline as its press time, the driver serves purely as a recorder here.
  PressAt driver(kNoDeadline, Key{});
  backend.SetDriver(&driver);
  Display display(backend);
  display.ClearScreen();
  display.PollKey();  // something was drawn since the last poll
  EXPECT_DOUBLE_EQ(backend.Now(), HeadlessBackend::kPollSeconds);
  display.PollKey();  // nothing drawn in between: the loop only polls
  EXPECT_DOUBLE_EQ(backend.Now(), HeadlessBackend::kPollSeconds + kIdleStep);
  display.Delay(1000);
  display.PollKey();  // a frame that paused and drew nothing is still no idle loop
  display.PollKey();
  EXPECT_EQ(driver.kinds,
            (std::vector<WaitKind>{WaitKind::Poll, WaitKind::IdlePoll, WaitKind::Pause,
                                   WaitKind::Poll, WaitKind::IdlePoll}));
  // Matches the kinds above one for one: the two idle polls are idle, while the pause and the
  // polls after drawing or pausing are not.
  EXPECT_EQ(driver.idle, (std::vector<bool>{false, true, false, false, true}));
}

TEST(HeadlessBackend, WaitForAKeyIsIdleUntilAPressIsOnItsWay) {
  HeadlessBackend backend;
  PressAt driver(2.0, Key::Character('z'));
  backend.SetDriver(&driver);
  Display display(backend);
  display.WaitKey(0);
  // Two consultations, at 0 and at 2.0 seconds. Both read idle because the second is recorded just
  // before its press.
  EXPECT_EQ(driver.idle, (std::vector<bool>{true, true}));
  EXPECT_FALSE(driver.idleWithPressOnItsWay);
  EXPECT_FALSE(backend.Idle());  // outside a wait
}

TEST(HeadlessBackend, TimeOfDayStartsAtNoonAndWrapsAtMidnight) {
  HeadlessBackend noon;
  EXPECT_DOUBLE_EQ(noon.TimeOfDay(), 12 * 3600.0);
  // 86399.99 + 0.02 passes 86400 by 0.01. The tolerance absorbs what doubles lose at that
  // magnitude.
  HeadlessBackend late(23 * 3600.0 + 59 * 60 + 59.99);
  Display display(late);
  display.Pace(0.02);
  EXPECT_NEAR(late.TimeOfDay(), 0.01, 1e-9);
}

// --- Delay ------------------------------------------------------------------------------------

struct DelayCase {
  double n;
  int counts;
};
// Shown in test names and failure messages instead of the value's bytes.
void PrintTo(const DelayCase& value, std::ostream* out) { *out << "Delay(" << value.n << ")"; }

class DelayCounts : public ::testing::TestWithParam<DelayCase> {};

// The pause is floor(n) + 1 counts: 2.7 gives 2 + 1 = 3, and -0.5 gives -1 + 1 = 0, which is no
// pause at all.
TEST_P(DelayCounts, LastFloorOfNPlusOneCounts) {
  HeadlessBackend backend;
  Display display(backend);
  display.Delay(GetParam().n);
  EXPECT_NEAR(backend.Now(), GetParam().counts * kCount, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Counts, DelayCounts,
                         ::testing::Values(DelayCase{0, 1}, DelayCase{0.99, 1}, DelayCase{1, 2},
                                           DelayCase{2.7, 3}, DelayCase{1000, 1001},
                                           DelayCase{-0.5, 0}));

TEST(Delay, PausesAgainstTheAccumulatedDeadline) {
  HeadlessBackend backend;
  Display display(backend);
  display.Delay(0);
  display.ClearScreen();
  display.PollKey();  // 10 us of the next pause's budget
  display.Delay(0);
  // The second pause ends two counts from the start, not two counts plus the poll's time: work
  // between pauses is taken out of the next pause.
  EXPECT_NEAR(backend.Now(), 2 * kCount, 1e-12);
  display.Delay(2);
  EXPECT_NEAR(backend.Now(), 5 * kCount, 1e-12);
}

TEST(Delay, WaitForTheUserStartsTheBudgetAfresh) {
  HeadlessBackend backend;
  Display display(backend);
  display.Delay(0);
  display.WaitKey(5);
  display.Delay(0);
  // Had the old deadline survived the wait, it would have passed long ago and the last pause would
  // take no time, leaving one count here instead of two.
  EXPECT_NEAR(backend.Now(), 5.0 + 2 * kCount, 1e-12);
}

TEST(Delay, PollLoopWaitingForTheUserStartsTheBudgetAfresh) {
  HeadlessBackend backend;
  Display display(backend);
  display.Delay(0);
  for (int i = 0; i < 50; ++i) display.PollKey();  // about 50 ms of a loop that only polls
  const double afterLoop = backend.Now();
  display.Delay(999);  // the first frame after the loop keeps its whole pause
  EXPECT_NEAR(backend.Now() - afterLoop, 1000 * kCount, 1e-9);
}

// Counterpart of the polling loop above: an idle poll within a frame that drew something must not
// restart the budget, or each frame would run longer by its polls.
TEST(Delay, SecondPollOfAFrameKeepsTheBudget) {
  HeadlessBackend backend;
  Display display(backend);
  display.SetMode(GraphicsMode);
  display.Delay(0);
  const double start = backend.Now();
  for (int frame = 0; frame < 10; ++frame) {
    display.SetPixel(frame, 0, 4);
    display.PollKey();
    display.PollKey();  // idle: nothing drawn since the first
    display.Delay(999);
  }
  EXPECT_NEAR(backend.Now() - start, 10 * 1000 * kCount, 1e-9);
}

// --- Random, Randomize, ClockSeconds ---------------------------------------------------------

TEST(Random, FollowsTheGeneratorFromAPinnedState) {
  HeadlessBackend backend;
  Display display(backend);
  PinRandomState(display, 12345);
  // state = (state * 214013 + 2531011) mod 2^24, value = state / 2^24
  for (const std::uint32_t state : {10498584u, 14444667u, 12783954u, 7156429u}) {
    // Exact comparison is sound because a 24-bit state fits a float's significand and dividing by
    // 2^24 changes just the exponent. First step: 12345 * 214013 + 2531011 = 2644521496, which
    // leaves 10498584 modulo 2^24.
    EXPECT_EQ(display.Random(), static_cast<float>(state) / 16777216.0f);
    EXPECT_EQ(display.RandomState(), state);
  }
  // The largest state acts as -1 modulo 2^24, so the next one is 2531011 - 214013 = 2316998.
  PinRandomState(display, 0xFFFFFF);
  EXPECT_EQ(display.Random(), 2316998.0f / 16777216.0f);
}

TEST(Randomize, PinnedStateReplacesTheSeed) {
  HeadlessBackend backend;
  Display display(backend);
  PinRandomState(display, 777);
  // Moves the state off 777, so the check below shows that Randomize puts the pinned value back.
  display.Random();
  display.Randomize(43200.5f);
  EXPECT_EQ(display.RandomState(), 777u);
}

TEST(Randomize, SameSeedSameSequenceOtherSeedOtherState) {
  HeadlessBackend backend;
  Display display(backend);
  display.Randomize(43200.5f);
  const float first = display.Random();
  const std::uint32_t afterFirst = display.RandomState();
  display.Randomize(43200.5f);
  EXPECT_EQ(display.Random(), first);
  // Floats near 43200 are 1/256 apart, so a seed one hundredth higher is still a different value.
  display.Randomize(43200.51f);
  display.Random();
  EXPECT_NE(display.RandomState(), afterFirst);
}

TEST(ClockSeconds, SecondsSinceMidnightInHundredths) {
  struct Case {
    double start;
    double elapsed;
    float expected;
  };
  for (const Case& c : {Case{12 * 3600.0, 0.0, 43200.0f}, Case{12 * 3600.0, 0.123, 43200.12f},
                        Case{43200.07, 0.0, 43200.07f}, Case{0.0, 0.29, 0.29f},
                        Case{8 * 3600.0 + 0.99, 0.004, 28800.99f}, Case{86399.99, 0.02, 0.01f}}) {
    HeadlessBackend backend(c.start);
    Display display(backend);
    if (c.elapsed > 0) display.Pace(c.elapsed);
    EXPECT_EQ(display.ClockSeconds(), c.expected) << c.start << " + " << c.elapsed;
  }
}

// --- EndProgram, rounding ------------------------------------------------------------------

TEST(EndProgram, GivesBackTheTextModeAndEndsWithStatusZero) {
  HeadlessBackend backend;
  Display display(backend);
  display.SetMode(GraphicsMode);
  try {
    display.EndProgram();
    FAIL() << "EndProgram returned";
  } catch (const ProgramEnd& end) {
    // The end of the program arrives as an exception carrying the exit status, so the display is
    // still there to be inspected afterwards.
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_EQ(display.Mode(), TextMode);
}

TEST(RoundHalfEven, NotANumberIsAnOverflow) {
  try {
    // NaN compares false with any bound, so a range check that looks for values outside the limits
    // would let it through.
    RoundHalfEven(std::nan(""));
    FAIL() << "no error";
  } catch (const DisplayError& e) {
    EXPECT_STREQ(e.what(), kOverflow);
  }
}

}  // namespace
}  // namespace ballistics
