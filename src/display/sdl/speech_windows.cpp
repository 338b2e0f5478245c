// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/sdl/speech.h"

namespace ballistics::sdl {

namespace {

class SilentSpeech : public Speech {
 public:
  void Say(std::string_view text, Said kind) override {
    (void)text;
    (void)kind;
  }
  void SetVoicing(bool on) override { voicing_ = on; }
  bool Voicing() const override { return voicing_; }
  std::optional<std::string> TakeFailure() override { return std::nullopt; }

 private:
  bool voicing_ = false;
};

}  // namespace

std::unique_ptr<Speech> OpenSpeech(SDL_Window* window, std::function<void()> wake) {
  (void)window;
  (void)wake;
  return std::make_unique<SilentSpeech>();
}

}  // namespace ballistics::sdl
