// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// How long the demonstration's pass lasts on the screen, measured on the runner's virtual
// clock, which keeps the same pauses as the desktop and the page: the teachers' texts name
// these durations.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "display/headless/headless_backend.h"
#include "display/spoken.h"
#include "runner/runner.h"
#include "runs/demonstration.h"
#include "support/scripts.h"

namespace ballistics::testing {

struct PassDurations {
  double Fall = 0;    // from the release to the impact, s
  double Flight = 0;  // from the plane's first frame until it has flown off, s
};

// The demonstration played untouched to its end. Each cue is given as its frame is drawn,
// before the frame's pause, and the impact and the falling silent after the last pauses.
inline PassDurations DemonstrationDurations() {
  runner::RunOptions options;
  options.Program = [](Display& display) {
    RunDemonstration(display);
    return 0;
  };
  const runner::Result result = runner::RunScript("random 4242\nidle\nscreen end\n", options);
  EXPECT_EQ(result.Failed, 0) << LogOf(result);
  if (!result.Screens.count("end")) return {};
  const std::vector<HeardCue>& cues = result.Screens.at("end").Cues;
  const auto first = [&cues](CueKind kind) {
    for (const HeardCue& heard : cues) {
      if (heard.Cue.Kind == kind) return heard.At;
    }
    ADD_FAILURE() << "the demonstration gave no cue " << CueKindName(kind);
    return 0.0;
  };
  const double lastQuiet = cues.empty() ? 0 : cues.back().At;
  EXPECT_FALSE(cues.empty() || cues.back().Cue.Kind != CueKind::Quiet)
      << "the pass should end by falling silent";
  return {.Fall = first(CueKind::Impact) - first(CueKind::Release),
          .Flight = lastQuiet - first(CueKind::Plane)};
}

}  // namespace ballistics::testing
