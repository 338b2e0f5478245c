// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The flights' sound cues from the real program, through SDL's disk audio driver, which writes
// what the device plays to a file at the device's own pace: no device until F8 turns the
// voice on, the demonstration's sound from its house's bell to its bomb's thud as far apart
// as the runner's cues of the same demonstration, and silence again once the flight is over.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop/desktop_session.h"
#include "desktop/speech_recorder.h"

namespace ballistics::desktop {
namespace {

constexpr int kRate = 22050;  // the window's cue sound (display/sdl/cue_sound.h)
constexpr int kWindow = 256;  // frames a look

// The frames of the file: stereo, 32-bit floats.
std::vector<float> ReadFrames(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::copy(bytes.begin(), bytes.begin() + samples.size() * sizeof(float),
            reinterpret_cast<char*>(samples.data()));
  return samples;
}

struct Look {
  float Loudness = 0;  // root mean square of both channels
  int Crossings = 0;   // sign changes: a noise changes sign every other frame or so
};

std::vector<Look> Looks(const std::vector<float>& samples) {
  std::vector<Look> looks;
  for (std::size_t start = 0; start + 2 * kWindow <= samples.size(); start += 2 * kWindow) {
    Look look;
    double sum = 0;
    float last = 0;
    for (int i = 0; i < kWindow; ++i) {
      const float mono = samples[start + 2 * i] + samples[start + 2 * i + 1];
      sum += mono * mono;
      if (i > 0 && (mono < 0) != (last < 0)) ++look.Crossings;
      last = mono;
    }
    look.Loudness = static_cast<float>(std::sqrt(sum / kWindow));
    looks.push_back(look);
  }
  return looks;
}

std::size_t Said(const std::vector<Heard>& heard) {
  return static_cast<std::size_t>(std::count_if(
      heard.begin(), heard.end(), [](const Heard& h) { return h.Command == "SPEAK"; }));
}

bool HeardText(const std::vector<Heard>& heard, const std::string& text) {
  return std::find(heard.begin(), heard.end(), Heard{"SPEAK", text}) != heard.end();
}

TEST(CueDesktop, TheDemonstrationSoundsFromTheHousesBellToTheThudThenFallsSilent) {
  SKIP_WITHOUT_DESKTOP_TOOLS();
  SKIP_WITHOUT_SPEECH_CLIENT();
  const runner::Result headless = runner::RunScript(
      "press Space\nidle\nscreen menu\npress Down\nidle\npress Down\nidle\npress Down\nidle\n"
      "press Enter\nidle\nscreen demonstration\n");
  ASSERT_EQ(headless.Failed, 0);
  const runner::Snapshot& demonstration = headless.Screens.at("demonstration");
  std::optional<double> house;
  std::optional<double> impact;
  for (const HeardCue& cue : demonstration.Cues) {
    if (cue.Cue.Kind == CueKind::House && !house) house = cue.At;
    if (cue.Cue.Kind == CueKind::Impact && !impact) impact = cue.At;
  }
  ASSERT_TRUE(house && impact && *impact > *house);

  SpeechRecorder recorder;
  const std::filesystem::path sound =
      std::filesystem::path(recorder.Address().substr(12)).parent_path() / "cues.raw";
  setenv("SPEECHD_ADDRESS", recorder.Address().c_str(), 1);
  setenv("SPEECHD_CMD", "/bin/false", 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", sound.c_str(), 1);
  DesktopSession session;
  session.Start(kBallisticsProgram);
  session.SendKeys({"space"});
  ASSERT_EQ(session.WaitForPicture(headless.Screens.at("menu"), 60), "");
  EXPECT_FALSE(std::filesystem::exists(sound)) << "a device was opened before F8";

  session.SendKeys({"F8"});
  ASSERT_TRUE(recorder.WaitFor([](const auto& heard) { return Said(heard) >= 2; }, 30));
  for (std::size_t said = 3; said <= 5; ++said) {
    session.SendKeys({"Down"});
    ASSERT_TRUE(recorder.WaitFor([&](const auto& heard) { return Said(heard) >= said; }, 30));
  }
  session.SendKeys({"Return"});
  const std::string last = demonstration.Said.back();
  ASSERT_TRUE(recorder.WaitFor([&](const auto& heard) { return HeardText(heard, last); }, 180));
  // The device plays a little behind the program: the flight is over once the sound has
  // fallen silent.
  bool silent = false;
  for (const auto start = std::chrono::steady_clock::now();
       !silent && std::chrono::steady_clock::now() - start < std::chrono::seconds(60);) {
    const std::vector<Look> sofar = Looks(ReadFrames(sound));
    silent = !sofar.empty() && sofar.back().Loudness == 0;
    if (!silent) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(silent) << "the sound went on after the flight";
  // Off: the device is closed before the voice says so.
  session.SendKeys({"F8"});
  ASSERT_TRUE(recorder.WaitFor(
      [](const auto& heard) { return HeardText(heard, "Озвучивание выключено."); }, 30));

  const std::vector<Look> looks = Looks(ReadFrames(sound));
  ASSERT_GT(looks.size(), 100u);
  const auto loud = [](const Look& look) { return look.Loudness > 0.01f; };
  const auto thud = [](const Look& look) { return look.Loudness > 0.05f && look.Crossings > 60; };
  const auto first = std::find_if(looks.begin(), looks.end(), loud);
  ASSERT_NE(first, looks.end()) << "nothing was heard";
  EXPECT_GT(first - looks.begin(), 0) << "the menu made a sound";
  const auto landing = std::find_if(first, looks.end(), thud);
  ASSERT_NE(landing, looks.end()) << "no thud was heard";
  EXPECT_EQ(looks.back().Loudness, 0) << "the flight is over, but not silent";
  // The device plays at its own pace, the program flies at its own: the same moments, within
  // what a busy machine may stretch.
  const double heardSeconds = static_cast<double>((landing - first) * kWindow) / kRate;
  const double cuedSeconds = *impact - *house;
  std::printf("from the bell to the thud: %.2f s heard, %.2f s between the cues\n", heardSeconds,
              cuedSeconds);
  EXPECT_GT(heardSeconds, cuedSeconds * 0.5) << heardSeconds << " s against " << cuedSeconds;
  EXPECT_LT(heardSeconds, cuedSeconds * 2) << heardSeconds << " s against " << cuedSeconds;
  session.CloseWindow();
  EXPECT_EQ(session.WaitForExit(30), 0) << session.ErrorOutput();
}

}  // namespace
}  // namespace ballistics::desktop
