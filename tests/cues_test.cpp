// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sound cues the flights give beside their pictures (Display::Cue): what the headless
// backend hears of a whole demonstration and of the game's shots, and the NAME.cues files of
// the runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/spoken.h"
#include "runner/runner.h"
#include "runs/demonstration.h"
#include "scene/pass_descriptions.h"
#include "support/files.h"
#include "support/scripts.h"

namespace ballistics {
namespace {

std::vector<HeardCue> OfKind(const std::vector<HeardCue>& cues, CueKind kind) {
  std::vector<HeardCue> found;
  for (const HeardCue& heard : cues) {
    if (heard.Cue.Kind == kind) found.push_back(heard);
  }
  return found;
}

TEST(Cues, CueLinesGiveTimeKindAndValues) {
  struct Case {
    double At;
    SoundCue Cue;
    std::string Line;
  };
  const std::vector<Case> cases = {
      {0, SoundCue{.Kind = CueKind::House, .Pan = 0.25f, .Metres = 1432.27f},
       "0.0000 house pan 0.250 height 0.000 metres 1432.3"},
      {12.34567, SoundCue{.Kind = CueKind::Plane, .Pan = -1, .Height = 0.9364f, .Metres = -3.04f},
       "12.3457 plane pan -1.000 height 0.936 metres -3.0"},
      {1, SoundCue{.Kind = CueKind::Impact, .Pan = -0.0f, .Metres = -0.0f, .Hit = true},
       "1.0000 impact pan 0.000 height 0.000 metres 0.0 hit"},
      {2, SoundCue{}, "2.0000 quiet pan 0.000 height 0.000 metres 0.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(CueLine(c.At, c.Cue), c.Line);
  const std::vector<std::pair<CueKind, std::string>> names = {
      {CueKind::Closing, "closing"}, {CueKind::Release, "release"}, {CueKind::Fall, "fall"}};
  for (const auto& [kind, name] : names) EXPECT_EQ(CueKindName(kind), name);
}

TEST(Cues, TheDemonstrationIsHeardFromTheHouseToTheImpact) {
  runner::RunOptions options;
  options.Program = [](Display& display) {
    RunDemonstration(display);
    return 0;
  };
  const std::filesystem::path out =
      std::filesystem::path(BALLISTICS_BINARY_DIR) / "cues_test" / "demonstration";
  std::filesystem::remove_all(out);
  options.OutDir = out;
  const runner::Result result =
      runner::RunScript("random 4242\nidle\nscreen end\npress Esc\nexpect-exit\n", options);
  ASSERT_EQ(result.Failed, 0) << testing::LogOf(result);
  const std::vector<HeardCue>& cues = result.Screens.at("end").Cues;
  ASSERT_FALSE(cues.empty());

  // The house first, at x = 400 of 640, as far from the left edge as the house is said to be.
  EXPECT_EQ(cues.front().Cue.Kind, CueKind::House);
  EXPECT_FLOAT_EQ(cues.front().Cue.Pan, 0.25f);
  EXPECT_EQ(std::lround(cues.front().Cue.Metres), std::lround(PixelsToMetres(400)));
  EXPECT_EQ(OfKind(cues, CueKind::House).size(), 1u);

  // The plane from the left edge on, heard every frame; it comes closer until it is over the
  // house and then flies on beyond it, a tick at every whole hundred on the way in.
  const std::vector<HeardCue> planes = OfKind(cues, CueKind::Plane);
  ASSERT_GT(planes.size(), 600u);
  EXPECT_EQ(planes.front().Cue.Pan, -1);
  EXPECT_LT(planes.back().Cue.Metres, 0);
  std::vector<long> ticks;
  for (std::size_t i = 0; i < cues.size(); ++i) {
    if (cues[i].Cue.Kind != CueKind::Closing) continue;
    ticks.push_back(std::lround(cues[i].Cue.Metres));
    // The plane heard right after the tick has just come within that hundred.
    ASSERT_LT(i + 1, cues.size());
    ASSERT_EQ(cues[i + 1].Cue.Kind, CueKind::Plane);
    EXPECT_LT(cues[i + 1].Cue.Metres, cues[i].Cue.Metres);
    EXPECT_GT(cues[i + 1].Cue.Metres, cues[i].Cue.Metres - 10);
  }
  EXPECT_EQ(ticks, (std::vector<long>{1400, 1300, 1200, 1100, 1000, 900, 800, 700, 600, 500, 400,
                                      300, 200, 100, 0}));

  // One release at the answer's 1273 metres; the fall heard every one of its 462 frames, going
  // down; the impact in the house, then silence.
  const std::vector<HeardCue> releases = OfKind(cues, CueKind::Release);
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_EQ(std::lround(releases[0].Cue.Metres), 1273);
  const std::vector<HeardCue> falls = OfKind(cues, CueKind::Fall);
  ASSERT_EQ(falls.size(), 462u);
  for (std::size_t i = 1; i < falls.size(); ++i) {
    EXPECT_LE(falls[i].Cue.Height, falls[i - 1].Cue.Height) << i;
    EXPECT_GE(falls[i].Cue.Pan, falls[i - 1].Cue.Pan) << i;
  }
  EXPECT_LT(falls.back().Cue.Height, 0.01f);
  const std::vector<HeardCue> impacts = OfKind(cues, CueKind::Impact);
  ASSERT_EQ(impacts.size(), 1u);
  EXPECT_TRUE(impacts[0].Cue.Hit);
  EXPECT_EQ(impacts[0].Cue.Metres, 0);
  EXPECT_EQ(cues.back().Cue.Kind, CueKind::Quiet);
  EXPECT_EQ(OfKind(cues, CueKind::Quiet).size(), 1u);

  // In time order, and the NAME.cues file holds them line by line.
  std::string lines;
  for (std::size_t i = 0; i < cues.size(); ++i) {
    if (i > 0) {
      EXPECT_GE(cues[i].At, cues[i - 1].At);
    }
    lines += CueLine(cues[i].At, cues[i].Cue) + "\n";
  }
  EXPECT_EQ(testing::ReadFile(out / "end.cues"), lines);
}

TEST(Cues, LeavingTheGameInFlightSilencesThePlane) {
  struct Case {
    std::string Name;
    std::string Keys;  // after the start of the first shot's level flight
    bool Dived;
  };
  const std::vector<Case> cases = {
      {"Esc in the level flight", "press Esc\nidle\n", false},
      {"M in the dive", "press Space\nwait 0.1\npress 'M'\nidle\n", true},
  };
  for (const Case& c : cases) {
    const std::string script = "random 12345\nidle\n" +
                               testing::OneByOne("Space Down Down Down Down Enter Space") +
                               "press Space\nwait 1\n" + c.Keys + "screen menu\n";
    const runner::Result result = runner::RunScript(script);
    ASSERT_EQ(result.Failed, 0) << c.Name << "\n" << testing::LogOf(result);
    const std::vector<HeardCue>& cues = result.Screens.at("menu").Cues;
    ASSERT_FALSE(cues.empty()) << c.Name;
    EXPECT_FALSE(OfKind(cues, CueKind::Plane).empty()) << c.Name;
    EXPECT_EQ(cues.back().Cue.Kind, CueKind::Quiet) << c.Name;
    EXPECT_TRUE(OfKind(cues, CueKind::Release).empty()) << c.Name;
    const std::vector<std::string>& said = result.Screens.at("menu").Said;
    EXPECT_EQ(std::count(said.begin(), said.end(), "Самолёт пикирует."), c.Dived ? 1 : 0) << c.Name;
  }
}

}  // namespace
}  // namespace ballistics
