// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// When the outputs show a frame, which rows they take, and the colours they store.
#include "display/output/frame_schedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "display/display.h"
#include "display/output/pixels.h"

namespace ballistics {
namespace {

Picture PictureAt(std::uint64_t version, DisplayMode mode = GraphicsMode) {
  Picture picture;
  picture.Version = version;
  picture.Mode = mode;
  return picture;
}

TEST(FrameSchedule, AChangedPictureIsDueOncePerPeriodAnEighthEarlyAndWholeAfterANewMode) {
  FrameSchedule schedule;
  schedule.SetPeriod(0.016);
  const Picture first = PictureAt(3);
  EXPECT_TRUE(schedule.Due(first, 0.0));  // nothing shown yet: at once, whole
  EXPECT_TRUE(schedule.Whole(first));
  schedule.Shown(first, 1.0);
  struct Case {
    Picture Shown;
    double Now;
    bool Due, Whole;
  };
  const Case cases[] = {
      {PictureAt(3), 5.0, false, false},            // unchanged: never due
      {PictureAt(4), 1.0 + 0.013, false, false},    // changed, too soon
      {PictureAt(4), 1.0 + 0.014, true, false},     // 0.016 less an eighth
      {PictureAt(3, TextMode), 1.014, true, true},  // a new mode, the same version
  };
  for (const Case& c : cases) {
    EXPECT_EQ(schedule.Due(c.Shown, c.Now), c.Due) << c.Shown.Version << " at " << c.Now;
    EXPECT_EQ(schedule.Whole(c.Shown), c.Whole) << c.Shown.Version << " at " << c.Now;
  }
  EXPECT_DOUBLE_EQ(schedule.PendingFrameTime(PictureAt(4)), 1.014);
  EXPECT_EQ(schedule.PendingFrameTime(PictureAt(3)), std::numeric_limits<double>::infinity());
  EXPECT_EQ(schedule.ShownVersion(), 3u);

  schedule.RedrawAll();  // the output lost what it showed
  EXPECT_TRUE(schedule.Due(PictureAt(3), 1.014));
  EXPECT_TRUE(schedule.Whole(PictureAt(3)));
  schedule.Shown(PictureAt(3), 2.0);
  EXPECT_FALSE(schedule.Due(PictureAt(3), 9.0));

  // A limit longer than the period paces the frames instead, with no early allowance (it is
  // a limit), until it is lifted.
  schedule.SetShortestPeriod(0.05);
  EXPECT_DOUBLE_EQ(schedule.Period(), 0.05);
  EXPECT_FALSE(schedule.Due(PictureAt(4), 2.0 + 0.0499));
  EXPECT_TRUE(schedule.Due(PictureAt(4), 2.0 + 0.05));
  schedule.SetShortestPeriod(0.01);  // shorter than the period: no effect
  EXPECT_TRUE(schedule.Due(PictureAt(4), 2.0 + 0.014));
  EXPECT_FALSE(schedule.Due(PictureAt(4), 2.0 + 0.013));

  FrameSchedule unpaced;  // no period: every changed picture is due at once
  unpaced.Shown(first, 1.0);
  EXPECT_TRUE(unpaced.Due(PictureAt(4), 1.0));
}

TEST(FrameSchedule, AFrameShownSlightlyLateCountsFromWhenItWasDue) {
  struct Case {
    double shownAt;  // the second frame, due at 1.014
    double nextDue;
  };
  // Later than due by less than a period: the next is due as if it had been on time; by
  // more, it counts from when it was shown.
  for (const Case c :
       {Case{1.014, 1.028}, Case{1.0155, 1.028}, Case{1.0295, 1.028}, Case{1.0305, 1.0445}}) {
    FrameSchedule schedule;
    schedule.SetPeriod(0.016);
    schedule.Shown(PictureAt(1), 1.0);
    schedule.Shown(PictureAt(2), c.shownAt);
    EXPECT_NEAR(schedule.NextFrameTime(), c.nextDue, 1e-12) << c.shownAt;
  }
}

// The display services' pauses over an output with this schedule: Present's timing decides
// when a pause wakes.
TEST(FrameSchedule, APauseWakesToShowAHeldBackFrame) {
  FrameSchedule schedule;
  schedule.SetPeriod(0.016);
  schedule.Shown(PictureAt(1), 1.0);  // the next frame may come at 1.014
  struct Case {
    std::uint64_t version;
    double deadline;
    double wake;
  };
  for (const Case c : {
           Case{1, 1.010, 1.010},  // nothing held back: the deadline
           Case{2, 1.020, 1.014},  // held back: a pause longer than a period shows it on the way
           Case{2, 1.030, 1.014},
           Case{2, 1.010, 1.014},  // a shorter one lasts until it may be shown
           Case{2, 1.016, 1.016},  // and shows it at its end
       }) {
    const Picture picture = PictureAt(c.version);
    const FrameTiming frame{schedule.PendingFrameTime(picture), schedule.Period()};
    EXPECT_DOUBLE_EQ(PauseWakeTime(frame, 1.001, c.deadline), c.wake)
        << c.version << " " << c.deadline;
  }
}

TEST(FrameSchedule, BandsAreTheRunsOfRowsChangedAfterTheShownVersion) {
  Picture picture = PictureAt(9);
  for (const int y : {0, 1, 2, 40, 478, 479}) picture.RowVersions[y] = 8;
  picture.RowVersions[41] = 5;  // shown already
  std::vector<std::pair<int, int>> bands;
  const auto record = [&](int top, int bottom) { bands.emplace_back(top, bottom); };
  ForEachChangedBand(picture, false, 5, record);
  EXPECT_EQ(bands, (std::vector<std::pair<int, int>>{{0, 2}, {40, 40}, {478, 479}}));
  bands.clear();
  ForEachChangedBand(PictureAt(9, TextMode), true, 5, record);
  EXPECT_EQ(bands, (std::vector<std::pair<int, int>>{{0, 399}}));
}

TEST(Pixels, IndicesBecomeOpaqueColoursInEachOutputsByteOrder) {
  const std::uint8_t indices[] = {0, 1, 6, 14, 15, 0x1E};  // the high bits do not count
  std::uint32_t argb[6];
  std::uint32_t rgba[6];
  ToPixels(indices, 6, kArgbPalette, argb);
  ToPixels(indices, 6, kRgbaBytePalette, rgba);
  const std::uint32_t expectedArgb[] = {0xFF000000, 0xFF0000AA, 0xFFAA5500,
                                        0xFFFFFF55, 0xFFFFFFFF, 0xFFFFFF55};
  const std::uint32_t expectedRgba[] = {0xFF000000, 0xFFAA0000, 0xFF0055AA,
                                        0xFF55FFFF, 0xFFFFFFFF, 0xFF55FFFF};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(argb[i], expectedArgb[i]) << "index " << int{indices[i]};
    EXPECT_EQ(rgba[i], expectedRgba[i]) << "index " << int{indices[i]};
  }
}

}  // namespace
}  // namespace ballistics
