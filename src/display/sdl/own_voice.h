// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own voice, whatever speaks it: the sentences go to a thread of its own, which
// hands them to the system's speech in order, so that a slow or vanished speech service never
// holds up a frame. The system's part is a VoiceEngine, made and used on that thread alone.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "display/backend.h"

namespace ballistics::sdl {

class VoiceEngine {
 public:
  virtual ~VoiceEngine() = default;
  // Says `text`: in the stead of whatever is still being said when `stale`, else after it.
  // The reason when the voice cannot, after which the engine is dropped.
  virtual std::optional<std::string> Speak(const std::string& text, bool stale) = 0;
};

class OwnVoice {
 public:
  // `open` makes the engine, or gives the reason why no voice can speak. `wake` is called
  // (on the voice's thread) when a failure waits for TakeFailure.
  using Opener = std::function<std::unique_ptr<VoiceEngine>(std::string& why)>;
  OwnVoice(Opener open, std::function<void()> wake);
  ~OwnVoice();
  OwnVoice(const OwnVoice&) = delete;
  OwnVoice& operator=(const OwnVoice&) = delete;

  // Said while the voice is on; a new screen and a moved selection make what is still being
  // said stale, the events of a screen are said after it.
  void Say(std::string_view text, Said kind);
  // On: the engine is made afresh when there is none. Off: nothing more is said.
  void SetOn(bool on);
  bool On() const;
  std::optional<std::string> TakeFailure();

  struct Shared;  // what the program's thread and the voice's share

 private:
  std::shared_ptr<Shared> shared_;
  Opener open_;
  std::thread thread_;
};

}  // namespace ballistics::sdl
