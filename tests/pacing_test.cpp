// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// How the title's rings reach the screen on a virtual clock: the display services' waits over
// each output (the window, the page) modelled by its refresh, with the shared frame schedule
// deciding what it shows and timers that count whole milliseconds and wake a little late, as
// real ones do. Whatever
// the refresh, every ring is seen about when it is drawn, and the title lasts its pauses even
// after a stall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "display/backend.h"
#include "display/display.h"
#include "display/output/frame_schedule.h"
#include "shell/title_screen.h"

namespace ballistics {
namespace {

enum class Output { Window, Page };

// The title's rings have been drawn: the screen waits for a key.
struct RingsDone {};

// A backend on a virtual clock that presents as `output` does, through the shared frame
// schedule, and sleeps on timers of whole milliseconds, at least one, that wake up to a third
// of a millisecond late, as the window's event wait and the page's timers do. The waits
// themselves are the display services' own.
class PacedOutput : public Backend {
 public:
  PacedOutput(Output output, double refreshHz) {
    const double refresh = 1 / refreshHz;
    // The page shows at most 60 pictures a second, and at least 30 (web/page/refresh.js).
    schedule_.SetPeriod(output == Output::Page ? std::clamp(refresh, 1.0 / 60, 1.0 / 30) : refresh);
  }

  // The first wait or sleep that ends after `after` seconds of the clock takes `seconds`
  // longer, once (at 0: the work before the first picture is shown).
  void StallAt(double after, double seconds) {
    stallAt_ = after;
    stall_ = seconds;
  }

  // The work before the first picture takes `seconds`: the clock reads that much later from
  // its second reading on (the first is the display services' start).
  void SetUpTakes(double seconds) { setUp_ = seconds; }

  double Now() override {
    if (++readings_ == 2) now_ += setUp_;
    return now_;
  }
  double TimeOfDay() override { return 12 * 3600 + now_; }

  void BeginWait(const WaitRequest& request, const Picture& picture, KeyboardQueue&) override {
    if (request.Kind == WaitKind::KeyPress) throw RingsDone{};
    picture_ = &picture;
    if (picture.Version != lastVersion_) {
      drawnAt_[picture.Version] = now_;
      lastVersion_ = picture.Version;
    }
    now_ += kWaitCost;
    Stall();
  }
  void Gather() override {}
  FrameTiming Present() override {
    if (schedule_.Due(*picture_, now_)) {
      shownAt_[picture_->Version] = now_;
      schedule_.Shown(*picture_, now_);
    }
    return {schedule_.PendingFrameTime(*picture_), schedule_.Period()};
  }
  void Sleep(double until, bool) override {
    const double ms = std::max(1.0, std::ceil((until - now_) * 1000 - 1e-9));
    // A lateness that varies from sleep to sleep, the same in every run.
    lateness_ = (lateness_ * 1103515245u + 12345u) & 0x7FFFFFFFu;
    now_ += ms / 1000 + (lateness_ % 1000) * 0.33e-6;
    Stall();
  }

  double Period() const { return schedule_.Period(); }
  // When each version of the picture was drawn, and the frames shown: version -> time.
  const std::map<std::uint64_t, double>& DrawnAt() const { return drawnAt_; }
  const std::map<std::uint64_t, double>& ShownAt() const { return shownAt_; }

 private:
  static constexpr double kWaitCost = 20e-6;

  void Stall() {
    if (stall_ > 0 && now_ >= stallAt_) {
      now_ += stall_;
      stall_ = 0;
    }
  }

  FrameSchedule schedule_;
  const Picture* picture_ = nullptr;
  double now_ = 0;
  std::uint64_t lastVersion_ = 0;
  std::uint32_t lateness_ = 1;
  double stallAt_ = 0;
  double stall_ = 0;
  double setUp_ = 0;
  int readings_ = 0;
  std::map<std::uint64_t, double> drawnAt_;
  std::map<std::uint64_t, double> shownAt_;
};

struct Rings {
  int Drawn = 0;
  int NeverShown = 0;      // versions no frame showed
  double LongestWait = 0;  // from drawing a ring to the first frame that holds it
  double Seconds = 0;      // from the first ring to the last one's pause
};

Rings PlayTitle(PacedOutput& output) {
  Display display(output);
  try {
    TitleScreen(display);
  } catch (const RingsDone&) {
  }
  Rings rings;
  const auto& shown = output.ShownAt();
  for (const auto& [version, drawn] : output.DrawnAt()) {
    ++rings.Drawn;
    rings.NeverShown += shown.contains(version) ? 0 : 1;
    const auto first = shown.lower_bound(version);
    const double wait = first == shown.end() ? 1e9 : first->second - drawn;
    rings.LongestWait = std::max(rings.LongestWait, wait);
  }
  rings.Seconds = output.DrawnAt().rbegin()->second - output.DrawnAt().begin()->second;
  return rings;
}

// From the title's first ring to its last: 400 pauses of Delay(1000).
constexpr double kTitleSeconds = 400 * 1001 * kDelayCountSeconds;

struct PacingCase {
  Output output;
  double refreshHz;
};
void PrintTo(const PacingCase& c, std::ostream* out) {
  *out << (c.output == Output::Window ? "window" : "page") << " at " << c.refreshHz << " Hz";
}

class TitlePacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(TitlePacing, EveryRingIsSeenWithinAPeriodAndTheTitleKeepsItsLength) {
  PacedOutput output(GetParam().output, GetParam().refreshHz);
  const Rings rings = PlayTitle(output);
  // The screen's first picture and the rings; the text after them comes with the key wait.
  ASSERT_GE(rings.Drawn, 400);
  // The rings follow each other every 15 ms, slower than the early allowance lets frames come:
  // a frame for every ring, each at most a period of a 60 Hz screen after it was drawn (a
  // faster screen shows them sooner, as far as timers of whole milliseconds allow).
  EXPECT_EQ(rings.NeverShown, 0);
  EXPECT_LE(rings.LongestWait, std::max(output.Period(), 1.0 / 60));
  EXPECT_NEAR(rings.Seconds, kTitleSeconds, 0.01 * kTitleSeconds);
}

INSTANTIATE_TEST_SUITE_P(Outputs, TitlePacing,
                         ::testing::Values(PacingCase{Output::Window, 60},
                                           PacingCase{Output::Window, 144},
                                           PacingCase{Output::Page, 60},
                                           PacingCase{Output::Page, 144}));

TEST(TitlePacing, AStallIsCaughtUpUnlessItIsTooLongOrComesBeforeTheFirstPicture) {
  struct Case {
    Output output;
    double setUp;      // the work before the first picture
    double at, stall;  // a stall of a wait or sleep, `at` seconds after the start
    double seconds;    // the title's length
    bool skips;        // rings drawn at once to catch up, not all of them shown
  };
  // At 0 the stall comes in the first wait: after the first picture, in the rings' time.
  for (const Case c : {Case{Output::Window, 0, 1.0, 0.3, kTitleSeconds, true},
                       Case{Output::Page, 0, 1.0, 0.3, kTitleSeconds, true},
                       Case{Output::Page, 0, 1.0, 0.9, kTitleSeconds, true},
                       Case{Output::Page, 0, 0, 0.2, kTitleSeconds, true},
                       Case{Output::Window, 0, 1.0, 2.5, kTitleSeconds + 2.5, false},
                       Case{Output::Page, 0, 1.0, 2.5, kTitleSeconds + 2.5, false},
                       Case{Output::Window, 0.2, 0, 0, kTitleSeconds, false},
                       Case{Output::Page, 0.2, 0, 0, kTitleSeconds, false}}) {
    PacedOutput output(c.output, 60);
    output.SetUpTakes(c.setUp);
    output.StallAt(c.at, c.stall);
    const Rings rings = PlayTitle(output);
    const std::string what = std::string(c.output == Output::Window ? "window" : "page") +
                             ", set-up " + std::to_string(c.setUp) + " s, a stall of " +
                             std::to_string(c.stall) + " s at " + std::to_string(c.at) + " s";
    EXPECT_NEAR(rings.Seconds, c.seconds, 0.01 * kTitleSeconds) << what;
    if (c.skips) {
      EXPECT_GT(rings.NeverShown, 0) << what;
    } else {
      EXPECT_EQ(rings.NeverShown, 0) << what;
    }
  }
}

}  // namespace
}  // namespace ballistics
