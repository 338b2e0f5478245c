// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/sdl/cue_sound.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace ballistics::sdl {

namespace {

// Synthesises flight cues as stereo samples and feeds them to an SDL audio device. Play on the
// mixer only changes the engine's and whistle's state or queues a short sound; Mix then reads that
// state frame by frame and advances it. SDL calls Fill on its own audio thread, so the mixer is
// shared, and a cue is handed over under the device lock. Cues are dropped until Open has
// succeeded.
constexpr double kTwoPi = 6.283185307179586;
constexpr float kEngineLevel = 0.18f;
constexpr float kWhistleLevel = 0.12f;
// The engine's pitch: this low far from the house, an octave and more higher over it.
constexpr float kEngineFarHz = 110;
constexpr float kEngineNearHz = 330;
constexpr float kHearingMetres = 3000;  // beyond this far the pitch no longer falls

// How long each short sound lasts, in frames.
int Length(int kind) {
  // The order must follow Shot::Kind, whose value is the index. At 22050 frames a second the bell
  // lasts 6615 frames and the tick 441.
  constexpr int lengths[] = {
      kCueSampleRate * 3 / 10,  // bell
      kCueSampleRate / 50,      // tick
      kCueSampleRate * 3 / 20,  // chirp
      kCueSampleRate / 2,       // thud
      kCueSampleRate * 6 / 10,  // chime
  };
  return lengths[kind];
}

// Constant-power pan: -1 all left, 1 all right.
void Panned(float sample, float pan, float& left, float& right) {
  // Pan 0 gives an angle of pi/4 and about 0.707 on each side, so the squares still add up to 1.
  // The result is added, which lets several sounds share a frame.
  const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1) * 0.25f * 3.14159265f;
  left += sample * std::cos(angle);
  right += sample * std::sin(angle);
}

// On Linux without a sound card ALSA's library fills standard error with its failures to find
// one; the sound servers are asked alone then, unless the user named a driver.
void KeepAlsaQuietWithoutACard() {
#if defined(__linux__)
  if (SDL_getenv("SDL_AUDIODRIVER") != nullptr) return;
  std::ifstream cards("/proc/asound/cards");
  std::stringstream text;
  text << cards.rdbuf();
  if (cards && text.str().find("no soundcards") == std::string::npos) return;
  // Reached when the card list cannot be opened or reports no cards. SDL picks its driver while
  // the audio subsystem starts, so the hint has to come before that.
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio");
#endif
}

}  // namespace

void CueMixer::Play(const SoundCue& cue) {
  using Kind = Shot::Kind;
  switch (cue.Kind) {
    case CueKind::House:
      shots_.push_back({Kind::Bell, cue.Pan});
      break;
    case CueKind::Plane: {
      engine_ = true;
      enginePan_ = cue.Pan;
      // 1 over the house, 0 from 3000 m outwards on either side: at 1500 m it is 0.5, an engine
      // tone of 220 Hz.
      const float near = 1 - std::clamp(std::fabs(cue.Metres) / kHearingMetres, 0.0f, 1.0f);
      engineHz_ = kEngineFarHz + (kEngineNearHz - kEngineFarHz) * near;
      break;
    }
    case CueKind::Closing:
      // A tick sounds where the last Plane cue put the engine, not at its own cue's pan.
      shots_.push_back({Kind::Tick, enginePan_});
      break;
    case CueKind::Release:
      shots_.push_back({Kind::Chirp, cue.Pan});
      break;
    case CueKind::Fall:
      whistle_ = true;
      whistlePan_ = cue.Pan;
      // From 1500 Hz at height 1 down to 500 Hz at height 0.
      whistleHz_ = 500 + 1000 * std::clamp(cue.Height, 0.0f, 1.0f);
      break;
    case CueKind::Impact:
      whistle_ = false;
      shots_.push_back({Kind::Thud, cue.Pan});
      if (cue.Hit) shots_.push_back({Kind::Chime, cue.Pan});
      break;
    case CueKind::Quiet:
      // Only the lasting tones stop; short sounds already queued play to their end.
      engine_ = false;
      whistle_ = false;
      break;
  }
}

void CueMixer::Mix(float* out, int frames) {
  for (int i = 0; i < frames; ++i) {
    float left = 0;
    float right = 0;
    if (engine_) {
      // A soft sawtooth: a tone with some buzz to it, like a propeller.
      enginePhase_ = std::fmod(enginePhase_ + engineHz_ / kCueSampleRate, 1.0);
      const float saw = static_cast<float>(2 * enginePhase_ - 1);
      Panned(kEngineLevel * saw, enginePan_, left, right);
    }
    if (whistle_) {
      // The phase carries over from frame to frame and from call to call, so a new pitch or a new
      // block continues the wave without a jump.
      whistlePhase_ = std::fmod(whistlePhase_ + whistleHz_ / kCueSampleRate, 1.0);
      Panned(kWhistleLevel * static_cast<float>(std::sin(kTwoPi * whistlePhase_)), whistlePan_,
             left, right);
    }
    for (Shot& shot : shots_) {
      const int length = Length(static_cast<int>(shot.What));
      const float t = static_cast<float>(shot.Age) / kCueSampleRate;
      // Falls from 1 to 0 over the sound's length, so removing the sound at its end makes no
      // click.
      const float fade = 1 - static_cast<float>(shot.Age) / length;
      float sample = 0;
      switch (shot.What) {
        case Shot::Kind::Bell:
          sample = 0.3f * fade * fade * static_cast<float>(std::sin(kTwoPi * 880 * t));
          break;
        case Shot::Kind::Tick:
          sample = 0.4f * fade * static_cast<float>(std::sin(kTwoPi * 1760 * t));
          break;
        case Shot::Kind::Chirp:
          // The pitch heard is the rate at which the phase grows, 600 + 4000 t: from 600 Hz to
          // 1200 Hz over the chirp's 0.15 s.
          sample = 0.3f * fade * static_cast<float>(std::sin(kTwoPi * (600 + 2000 * t) * t));
          break;
        case Shot::Kind::Thud: {
          // A linear congruential generator that relies on unsigned wrap-around. Its top 24 bits,
          // divided by 2^23, less 1, give noise from -1 to just under 1.
          noise_ = noise_ * 1664525u + 1013904223u;
          const float white = static_cast<float>(noise_ >> 8) / 8388608.0f - 1;
          sample = 0.5f * fade * fade * fade *
                   (0.6f * white + 0.4f * static_cast<float>(std::sin(kTwoPi * 60 * t)));
          break;
        }
        case Shot::Kind::Chime:
          sample = 0.2f * fade *
                   static_cast<float>(std::sin(kTwoPi * 660 * t) + std::sin(kTwoPi * 831 * t));
          break;
      }
      Panned(sample, shot.Pan, left, right);
      ++shot.Age;
    }
    // Done after every frame, so no sound is mixed past its length, where the fade would turn
    // negative.
    std::erase_if(shots_,
                  [](const Shot& shot) { return shot.Age >= Length(static_cast<int>(shot.What)); });
    // Sounds that overlap can add up to more than full level.
    out[2 * i] = std::clamp(left, -1.0f, 1.0f);
    out[2 * i + 1] = std::clamp(right, -1.0f, 1.0f);
  }
}

bool CueSound::Open() {
  if (device_ != 0) return true;
  KeepAlsaQuietWithoutACard();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = kCueSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;  // about 23 ms: a cue is heard within a frame or two of its picture
  want.callback = &CueSound::Fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  // The final 0 allows no changes to the format: SDL converts for the device, and Fill can count
  // on stereo floats at kCueSampleRate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    // Balances the successful SDL_InitSubSystem, which counts its callers.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // The device opens paused, so the mixer can be reset without the lock before the callback
  // starts.
  mixer_ = CueMixer{};
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void CueSound::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void CueSound::Play(const SoundCue& cue) {
  if (device_ == 0) return;
  // Adding a sound may move the storage of shots_ while Mix walks through it on the audio thread.
  SDL_LockAudioDevice(device_);
  mixer_.Play(cue);
  SDL_UnlockAudioDevice(device_);
}

void CueSound::Fill(void* self, Uint8* stream, int bytes) {
  auto& sound = *static_cast<CueSound*>(self);
  // A stereo frame takes 8 bytes: 512 frames arrive as 4096.
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  sound.buffer_.resize(static_cast<std::size_t>(frames) * 2);
  sound.mixer_.Mix(sound.buffer_.data(), frames);
  SDL_memcpy(stream, sound.buffer_.data(), static_cast<std::size_t>(frames) * 2 * sizeof(float));
}

}  // namespace ballistics::sdl
