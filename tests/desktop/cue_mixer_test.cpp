// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sound of the flights' cues, as the desktop program makes it: where the plane is (its
// side, how near the house), that it has fallen silent, and whether the bomb hit, each heard
// from the frame after its cue. No audio device: the mixer's samples themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "display/sdl/cue_sound.h"

namespace ballistics::sdl {
namespace {

struct Heard {
  float Left = 0;  // root mean square of each channel
  float Right = 0;
  int Crossings = 0;  // sign changes of the left channel: the pitch
};

Heard Listen(CueMixer& mixer, double seconds) {
  const int frames = static_cast<int>(seconds * kCueSampleRate);
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  mixer.Mix(out.data(), frames);
  Heard heard;
  double left = 0;
  double right = 0;
  for (int i = 0; i < frames; ++i) {
    left += out[2 * i] * out[2 * i];
    right += out[2 * i + 1] * out[2 * i + 1];
    if (i > 0 && (out[2 * i] < 0) != (out[2 * i - 2] < 0)) ++heard.Crossings;
  }
  heard.Left = static_cast<float>(std::sqrt(left / frames));
  heard.Right = static_cast<float>(std::sqrt(right / frames));
  return heard;
}

SoundCue Cue(CueKind kind, float pan = 0, float metres = 0, bool hit = false) {
  SoundCue cue;
  cue.Kind = kind;
  cue.Pan = pan;
  cue.Metres = metres;
  cue.Hit = hit;
  return cue;
}

TEST(CueMixer, SilentUntilACueAndAfterTheFlightFallsQuiet) {
  CueMixer mixer;
  const Heard before = Listen(mixer, 0.1);
  EXPECT_EQ(before.Left + before.Right, 0);
  mixer.Play(Cue(CueKind::Plane, 0, 2000));
  EXPECT_GT(Listen(mixer, 0.1).Left, 0.05f);
  mixer.Play(Cue(CueKind::Quiet));
  const Heard after = Listen(mixer, 0.1);
  EXPECT_EQ(after.Left + after.Right, 0);
  EXPECT_TRUE(mixer.Silent());
}

// The plane is heard on the side of the picture it flies on, and higher as it comes nearer.
TEST(CueMixer, ThePlaneIsHeardWhereItFliesAndRisesAsItNearsTheHouse) {
  struct Case {
    float Pan;
    bool LouderLeft;
  };
  for (const Case c : {Case{-0.9f, true}, Case{0.9f, false}}) {
    CueMixer mixer;
    mixer.Play(Cue(CueKind::Plane, c.Pan, 1500));
    const Heard heard = Listen(mixer, 0.2);
    EXPECT_EQ(heard.Left > 2 * heard.Right, c.LouderLeft) << c.Pan;
    EXPECT_EQ(heard.Right > 2 * heard.Left, !c.LouderLeft) << c.Pan;
  }
  CueMixer far;
  far.Play(Cue(CueKind::Plane, 0, 3000));
  CueMixer near;
  near.Play(Cue(CueKind::Plane, 0, 100));
  EXPECT_GT(Listen(near, 0.5).Crossings, 2 * Listen(far, 0.5).Crossings);
}

// A hit rings on after the thud that every landing makes; a miss is silent once it has thudded.
TEST(CueMixer, AHitRingsOnAfterTheThudAMissDoesNot) {
  for (const bool hit : {false, true}) {
    CueMixer mixer;
    mixer.Play(Cue(CueKind::Impact, 0.3f, 0, hit));
    EXPECT_GT(Listen(mixer, 0.1).Left, 0.05f) << hit;
    Listen(mixer, 0.42);
    EXPECT_EQ(Listen(mixer, 0.05).Left > 0.001f, hit) << hit;
    Listen(mixer, 0.2);
    EXPECT_TRUE(mixer.Silent()) << hit;
  }
}

}  // namespace
}  // namespace ballistics::sdl
