// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard as the screens expect it: SDL's key and text events turned into Key values.
// Named keys come from scan codes, characters from the text events (so every layout, Cyrillic
// included, types what its keys show), mapped to code page 866. Alt+Enter and F11 belong to
// the window, F8 (the own voice on and off) too. Plain functions of the events and the time they
// are handled at, so a table test can drive them without a window.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "display/keys.h"

namespace ballistics::sdl {

// A key-down that may bring a character waits this long for its text event before it counts
// as a press without a character (an input method may deliver the text late).
inline constexpr double kTextGraceSeconds = 0.05;
// How long after the focus comes back or the pointer enters a modifier's key-down, with
// nothing but window and pointer events before it, is SDL's reading of the keys held rather
// than a press (SDL reads them at once; a loaded machine may take some milliseconds).
inline constexpr Uint32 kKeyboardReadMilliseconds = 100;

// Keys that have a fixed value whatever the layout: the control characters and the keys
// without a character (NUL + PC scan code), or nullopt.
std::optional<Key> NamedKey(SDL_Scancode scancode, Uint16 modifiers);
bool IsModifier(SDL_Scancode scancode);

class KeyTranslator {
 public:
  enum class Action { None, ToggleFullscreen, ToggleVoicing };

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

  // Set by the focus coming back or the pointer entering the window: SDL then reads which
  // keys the server has down and sends a key-down for each modifier among them. Such a key
  // was pressed for another window (Alt after switching windows with Alt+Tab), or is a key
  // still on its way, as Alt of an Alt+Enter typed right after; neither is a press. The
  // burst follows the window event's time stamp (SDL's milliseconds) closely.
  bool keyboardRead_ = false;
  Uint32 keyboardReadAt_ = 0;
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
