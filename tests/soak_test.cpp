// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program left alone for hours of virtual time: the menu's screen saver for eight hours
// and the game's wait for the start for one. The clock must really get that far through the
// screen's own loop, and the heap must hold at the end what it held at the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "display/cp866.h"
#include "display/headless/headless_backend.h"
#include "shell/program.h"
#include "support/live_heap.h"

namespace ballistics {
namespace {

using testing::LiveHeapBytes;

struct StopSoak {};

struct SoakPlan {
  std::vector<Key> WayIn;                       // one press at each wait for a key
  std::function<bool(const Picture&)> Arrived;  // the screen to soak is shown
  double Seconds;                               // how long to leave it alone
};

// What the soak saw between its start and its end.
struct Soak {
  long long HeapAtStart = -1;
  long long HeapAtEnd = -1;
  double Start = 0;
  double End = 0;
  double LongestWait = 0;     // the most virtual time between two waits
  double LongestStill = 0;    // the most virtual time the picture stayed unchanged
  std::uint64_t Changes = 0;  // changes of the picture
  bool ShownAtEnd = false;    // the soaked screen was still shown at the end
};

// Presses the way in, lets the screen settle, then leaves it alone for the plan's time and
// stops the program by throwing StopSoak.
class SoakDriver : public HeadlessDriver {
 public:
  explicit SoakDriver(SoakPlan plan) : plan_(std::move(plan)) {}

  double OnWait(HeadlessBackend& backend, const Picture& picture) override {
    const double now = backend.Now();
    if (settledAt_ < 0) {
      if (next_ == plan_.WayIn.size() && plan_.Arrived(picture)) {
        // A few seconds in, the screen has made whatever it keeps.
        settledAt_ = now + kSettleSeconds;
        return settledAt_;
      }
      if (backend.CurrentWait() == WaitKind::KeyPress && next_ < plan_.WayIn.size()) {
        backend.Press(plan_.WayIn[next_++]);
      }
      return kNoDeadline;
    }
    if (now < settledAt_) return settledAt_;
    if (soak_.HeapAtStart < 0) {
      soak_.HeapAtStart = LiveHeapBytes();
      soak_.Start = now;
      lastWait_ = now;
      lastChange_ = now;
      version_ = picture.Version;
      return now + plan_.Seconds;
    }
    soak_.LongestWait = std::max(soak_.LongestWait, now - lastWait_);
    lastWait_ = now;
    if (picture.Version != version_) {
      soak_.LongestStill = std::max(soak_.LongestStill, now - lastChange_);
      soak_.Changes += picture.Version - version_;
      version_ = picture.Version;
      lastChange_ = now;
    }
    if (now < soak_.Start + plan_.Seconds) return soak_.Start + plan_.Seconds;
    soak_.LongestStill = std::max(soak_.LongestStill, now - lastChange_);
    soak_.HeapAtEnd = LiveHeapBytes();
    soak_.End = now;
    soak_.ShownAtEnd = plan_.Arrived(picture);
    throw StopSoak{};
  }

  const Soak& Result() const { return soak_; }

 private:
  static constexpr double kSettleSeconds = 60;

  const SoakPlan plan_;
  std::size_t next_ = 0;
  double settledAt_ = -1;
  Soak soak_;
  double lastWait_ = 0;
  double lastChange_ = 0;
  std::uint64_t version_ = 0;
};

Soak RunSoak(SoakPlan plan) {
  HeadlessBackend backend;
  Display display(backend);
  SoakDriver driver(std::move(plan));
  backend.SetDriver(&driver);
  EXPECT_THROW(RunProgram(display), StopSoak);
  backend.SetDriver(nullptr);
  return driver.Result();
}

bool RowStarts(const Picture& picture, const std::string& utf8) {
  const std::string cp866 = Utf8ToCp866(utf8);
  for (std::size_t i = 0; i < cp866.size(); ++i) {
    if (picture.Cell(1, 1 + static_cast<int>(i)) != static_cast<std::uint8_t>(cp866[i])) {
      return false;
    }
  }
  return true;
}

TEST(Soak, TheScreenSaverDrawsForEightHoursOnAConstantHeap) {
  constexpr double kHours = 8;
  // Past the title, the menu left alone gives way to its circles on a screen without text.
  const Soak soak = RunSoak({.WayIn = {KeySpace},
                             .Arrived =
                                 [](const Picture& picture) {
                                   return picture.Mode == GraphicsMode &&
                                          std::all_of(picture.Cells.begin(), picture.Cells.end(),
                                                      [](std::uint8_t c) { return c == ' '; });
                                 },
                             .Seconds = kHours * 3600});
  ASSERT_GE(soak.HeapAtStart, 0);
  EXPECT_TRUE(soak.ShownAtEnd);
  EXPECT_GE(soak.End - soak.Start, kHours * 3600);
  // The circles went on all the time: the clock got there through the saver's own loop.
  EXPECT_LT(soak.LongestStill, 1.0);
  EXPECT_GT(soak.Changes, 100'000u);
  EXPECT_EQ(soak.HeapAtEnd, soak.HeapAtStart);
}

TEST(Soak, TheGameWaitsForItsStartForAnHourOnAConstantHeap) {
  constexpr double kHours = 1;
  const Soak soak = RunSoak({.WayIn = {KeySpace, KeyUp, KeyUp, KeyEnter, KeySpace},
                             .Arrived =
                                 [](const Picture& picture) {
                                   return picture.Mode == GraphicsMode &&
                                          RowStarts(picture, "Нажмите <пробел>, чтобы начать...");
                                 },
                             .Seconds = kHours * 3600});
  ASSERT_GE(soak.HeapAtStart, 0);
  EXPECT_TRUE(soak.ShownAtEnd);
  EXPECT_GE(soak.End - soak.Start, kHours * 3600);
  // The loop polled all the time and drew nothing: no plane, the same shot number.
  EXPECT_LT(soak.LongestWait, 0.1);
  EXPECT_EQ(soak.Changes, 0u);
  EXPECT_EQ(soak.HeapAtEnd, soak.HeapAtStart);
}

}  // namespace
}  // namespace ballistics
