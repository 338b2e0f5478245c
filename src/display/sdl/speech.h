// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's words for a pupil who cannot see it. Each system has its own way: on Linux the
// program's own voice through speech-dispatcher; on Windows each sentence goes to the screen
// reader as a UI Automation notification, and the program's own voice is SAPI's. The own
// voice (self-voicing) is off until the user turns it on (F8). None of it is ever required:
// where a system has no way to speak the program runs silent and says so once.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "display/backend.h"

namespace ballistics::sdl {

class Speech {
 public:
  virtual ~Speech() = default;

  // One sentence of the program: to the screen reader where the system has one, and to the
  // own voice while it is on. `kind` says what of the speech before it has gone stale.
  virtual void Say(std::string_view text, Said kind) = 0;
  // Turns the own voice on or off. Turning it on starts it in the background; should no voice
  // speak, Voicing turns false again and TakeFailure tells why.
  virtual void SetVoicing(bool on) = 0;
  virtual bool Voicing() const = 0;
  // Why the own voice fell silent, once for each time it did (nothing when it did not).
  virtual std::optional<std::string> TakeFailure() = 0;
  // The screen reader's name of the window: what the screen shows now.
  virtual void NameWindow(std::string_view name) { (void)name; }
};

// The system's speech for `window`. `wake` is called from another thread when a failure waits
// for TakeFailure, so that the event wait wakes for it.
std::unique_ptr<Speech> OpenSpeech(SDL_Window* window, std::function<void()> wake);

}  // namespace ballistics::sdl
