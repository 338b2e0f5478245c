// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard as the screens expect it: SDL's key and text events turned into Key values.
// Named keys come from scan codes, characters from the text events (so every layout, Cyrillic
// included, types what its keys show), mapped to code page 866. Alt+Enter and F11 belong to
// the window. Plain functions of the events and the time they are handled at, so a table
// test can drive them without a window.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "display/keys.h"

namespace ballistics::sdl {

// A key-down that may bring a character waits this long for its text event before it counts
// as a press without a character (an input method may deliver the text late).
inline constexpr double kTextGraceSeconds = 0.05;

// Keys that have a fixed value whatever the layout: the control characters and the keys
// without a character (NUL + PC scan code), or nullopt.
std::optional<Key> NamedKey(SDL_Scancode scancode, Uint16 modifiers);
bool IsModifier(SDL_Scancode scancode);

class KeyTranslator {
 public:
  enum class Action { None, ToggleFullscreen };

  // Handles one event of any type at `now`, adding the presses it completes to `presses`
  // (an empty Key is a press without a key, like Shift alone).
  Action Handle(const SDL_Event& event, double now, std::vector<Key>& presses);
  // A key-down whose text has not come within the grace time becomes its press.
  void Settle(double now, std::vector<Key>& presses);
  // When Settle will next have something to do (infinity: nothing pending).
  double SettleTime() const;

 private:
  Action KeyDown(const SDL_KeyboardEvent& event, double now, std::vector<Key>& presses);
  void Text(const char* utf8, double now, std::vector<Key>& presses);
  void ResolvePendingKey(std::vector<Key>& presses);

  // Set by the focus coming back; SDL follows that event with a key-down for every modifier
  // still held then (Alt after switching windows with Alt+Tab), pressed for another window.
  bool focusJustGained_ = false;
  bool pendingKey_ = false;  // a key-down whose character may still come as text
  double pendingSince_ = 0;
  std::uint8_t pendingAltCode_ = 0;  // Right Alt + letter: Alt+letter unless it types (AltGr)
  double swallowTextUntil_ = -1;     // the text a Left Alt + letter press also sends
  bool swallowing_ = false;
  // An Alt pressed on its own, held back until the next key shows whether it begins Alt+Enter,
  // which is the window's; otherwise (another key, or Alt let go) it is a press without a key.
  SDL_Scancode heldAlt_ = SDL_SCANCODE_UNKNOWN;
};

}  // namespace ballistics::sdl
