// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/sdl/sdl_keys.h"

#include <limits>
#include <string_view>

#include "display/cp866.h"
#include "display/scan_codes.h"

namespace ballistics::sdl {

namespace {

// The PC scan code of a letter key (by its place on the keyboard), which is what Alt with
// that letter gives; 0 for other keys.
std::uint8_t LetterScanCode(SDL_Scancode scancode) {
  if (scancode < SDL_SCANCODE_A || scancode > SDL_SCANCODE_Z) return 0;
  return kLetterScanCodes[scancode - SDL_SCANCODE_A];
}

}  // namespace

// The keypad gives the cursor keys while Num Lock is off; with Num Lock on its keys type
// digits through the text events.
std::optional<Key> NamedKey(SDL_Scancode scancode, Uint16 modifiers) {
  switch (scancode) {
    case SDL_SCANCODE_ESCAPE:
      return KeyEsc;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
      return KeyEnter;
    case SDL_SCANCODE_BACKSPACE:
      return KeyBackspace;
    case SDL_SCANCODE_TAB:
      return KeyTab;
    case SDL_SCANCODE_UP:
      return KeyUp;
    case SDL_SCANCODE_DOWN:
      return KeyDown;
    case SDL_SCANCODE_LEFT:
      return KeyLeft;
    case SDL_SCANCODE_RIGHT:
      return KeyRight;
    case SDL_SCANCODE_HOME:
      return KeyHome;
    case SDL_SCANCODE_END:
      return KeyEnd;
    case SDL_SCANCODE_PAGEUP:
      return KeyPageUp;
    case SDL_SCANCODE_PAGEDOWN:
      return KeyPageDown;
    case SDL_SCANCODE_INSERT:
      return KeyInsert;
    case SDL_SCANCODE_DELETE:
      return KeyDelete;
    default:
      break;
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    return KeyF(scancode - SDL_SCANCODE_F1 + 1);
  }
  if ((modifiers & KMOD_NUM) == 0) {
    switch (scancode) {
      case SDL_SCANCODE_KP_8:
        return KeyUp;
      case SDL_SCANCODE_KP_2:
        return KeyDown;
      case SDL_SCANCODE_KP_4:
        return KeyLeft;
      case SDL_SCANCODE_KP_6:
        return KeyRight;
      case SDL_SCANCODE_KP_7:
        return KeyHome;
      case SDL_SCANCODE_KP_1:
        return KeyEnd;
      case SDL_SCANCODE_KP_9:
        return KeyPageUp;
      case SDL_SCANCODE_KP_3:
        return KeyPageDown;
      case SDL_SCANCODE_KP_0:
        return KeyInsert;
      case SDL_SCANCODE_KP_PERIOD:
        return KeyDelete;
      default:
        break;
    }
  }
  return std::nullopt;
}

bool IsModifier(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_MODE:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

KeyTranslator::Action KeyTranslator::Handle(const SDL_Event& event, double now,
                                            std::vector<Key>& presses) {
  // The keys SDL reports as held come after the window's own events and the pointer's.
  const bool keyboardRead = keyboardRead_;
  if (event.type != SDL_WINDOWEVENT && event.type != SDL_MOUSEMOTION) keyboardRead_ = false;
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
          event.window.event == SDL_WINDOWEVENT_ENTER) {
        keyboardRead_ = true;
        keyboardReadAt_ = event.window.timestamp;
      }
      return Action::None;
    case SDL_KEYDOWN:
      if (keyboardRead && IsModifier(event.key.keysym.scancode) &&
          event.key.timestamp - keyboardReadAt_ <= kKeyboardReadMilliseconds) {
        keyboardRead_ = true;  // the next one may be held as well
        return Action::None;
      }
      return KeyDown(event.key, now, presses);
    case SDL_KEYUP:
      // Also sent for every held key when the focus goes to another window.
      if (event.key.keysym.scancode == heldAlt_) {
        heldAlt_ = SDL_SCANCODE_UNKNOWN;
        presses.emplace_back();
      }
      return Action::None;
    case SDL_TEXTINPUT:
      Text(event.text.text, now, presses);
      return Action::None;
    default:
      return Action::None;
  }
}

void KeyTranslator::Settle(double now, std::vector<Key>& presses) {
  if (pendingKey_ && now >= pendingSince_ + kTextGraceSeconds) ResolvePendingKey(presses);
}

double KeyTranslator::SettleTime() const {
  return pendingKey_ ? pendingSince_ + kTextGraceSeconds : std::numeric_limits<double>::infinity();
}

KeyTranslator::Action KeyTranslator::KeyDown(const SDL_KeyboardEvent& event, double now,
                                             std::vector<Key>& presses) {
  ResolvePendingKey(presses);
  swallowing_ = false;
  const SDL_Scancode scancode = event.keysym.scancode;
  const Uint16 modifiers = event.keysym.mod;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool altEnter =
      alt && (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER);

  if (heldAlt_ != SDL_SCANCODE_UNKNOWN) {
    if (scancode == heldAlt_) return Action::None;  // the held Alt repeating
    if (!altEnter) presses.emplace_back();
    heldAlt_ = SDL_SCANCODE_UNKNOWN;
  }
  // The fullscreen toggles belong to the window, not to the program.
  if (scancode == SDL_SCANCODE_F11 || altEnter) {
    return event.repeat == 0 ? Action::ToggleFullscreen : Action::None;
  }
  if (scancode == SDL_SCANCODE_F8) return event.repeat == 0 ? Action::ToggleVoicing : Action::None;
  if (const std::optional<Key> key = NamedKey(scancode, modifiers)) {
    presses.push_back(*key);
    return Action::None;
  }
  if (scancode == SDL_SCANCODE_LALT || scancode == SDL_SCANCODE_RALT) {
    heldAlt_ = scancode;
    return Action::None;
  }
  if (IsModifier(scancode)) {
    presses.emplace_back();
    return Action::None;
  }
  const std::uint8_t altCode = alt && !ctrl ? LetterScanCode(scancode) : 0;
  if (altCode != 0 && (modifiers & KMOD_LALT) != 0) {
    presses.push_back(Key::Named(altCode));
    swallowing_ = true;
    swallowTextUntil_ = now + kTextGraceSeconds;
    return Action::None;
  }
  // A key that may type a character: its text event, which follows, is the press.
  pendingKey_ = true;
  pendingSince_ = now;
  pendingAltCode_ = altCode;
  return Action::None;
}

void KeyTranslator::Text(const char* utf8, double now, std::vector<Key>& presses) {
  if (swallowing_ && now <= swallowTextUntil_) {
    swallowing_ = false;
    return;
  }
  swallowing_ = false;
  const bool fromKeyDown = pendingKey_;
  pendingKey_ = false;
  bool pressed = false;
  const std::string_view text(utf8);
  for (std::size_t pos = 0; pos < text.size();) {
    // A malformed sequence is skipped a byte at a time; code page 866 has nothing for it.
    const std::optional<char32_t> c = DecodeUtf8(text, pos);
    if (!c) {
      ++pos;
      continue;
    }
    if (*c < 0x20 || *c == 0x7F) continue;
    if (const std::optional<std::uint8_t> code = UnicodeToCp866(*c)) {
      presses.push_back(Key::Character(*code));
      pressed = true;
    }
  }
  // A key whose character the program cannot show still ends a wait for a key.
  if (!pressed && fromKeyDown) presses.emplace_back();
}

void KeyTranslator::ResolvePendingKey(std::vector<Key>& presses) {
  if (!pendingKey_) return;
  pendingKey_ = false;
  presses.push_back(pendingAltCode_ != 0 ? Key::Named(pendingAltCode_) : Key{});
}

}  // namespace ballistics::sdl
