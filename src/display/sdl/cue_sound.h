// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sound cues of the flights (SoundCue) as sound: the plane an engine tone panned to where
// it flies and rising in pitch as it comes closer to the house, a bell where a new scene's
// house stands, a tick for every hundred metres the plane closes on the house, a chirp at the
// release, the bomb's whistle falling with it, and a thud where it lands, with a chime on a
// hit. Mix makes the samples; CueSound plays them through SDL's audio while it is open.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "display/backend.h"

namespace ballistics::sdl {

inline constexpr int kCueSampleRate = 22050;

// The synthesis alone: cues in, stereo frames out. A cue takes effect from the next frame made.
class CueMixer {
 public:
  void Play(const SoundCue& cue);
  // `frames` stereo frames (left, right), each in [-1, 1].
  void Mix(float* out, int frames);
  // Nothing sounds and nothing is still to sound.
  bool Silent() const { return !engine_ && !whistle_ && shots_.empty(); }

 private:
  struct Shot {
    enum class Kind { Bell, Tick, Chirp, Thud, Chime } What;
    float Pan;
    int Age = 0;  // frames made so far
  };
  bool engine_ = false;
  float enginePan_ = 0;
  float engineHz_ = 0;
  bool whistle_ = false;
  float whistlePan_ = 0;
  float whistleHz_ = 0;
  double enginePhase_ = 0;
  double whistlePhase_ = 0;
  std::uint32_t noise_ = 0x12345678;
  std::vector<Shot> shots_;
};

// The mixer through an SDL audio device: opened by Open (false, and no error, where the machine
// has no audio device), closed by Close or the end.
class CueSound {
 public:
  CueSound() = default;
  ~CueSound() { Close(); }
  CueSound(const CueSound&) = delete;
  CueSound& operator=(const CueSound&) = delete;

  bool Open();
  void Close();
  bool IsOpen() const { return device_ != 0; }
  void Play(const SoundCue& cue);

 private:
  static void Fill(void* self, Uint8* stream, int bytes);
  SDL_AudioDeviceID device_ = 0;
  CueMixer mixer_;
  std::vector<float> buffer_;
};

}  // namespace ballistics::sdl
