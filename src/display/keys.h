// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Keys as the screens see them, and the queue of keys pressed and not yet read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "display/scan_codes.h"

namespace ballistics {

// A key read from the keyboard: no key, a key that types one code page 866 character, or a
// named key that types none (arrows, function keys, Alt combinations), told by its scan code.
// A character and a scan code of the same number are different keys ('M' is not KeyRight).
class Key {
 public:
  constexpr Key() = default;  // no key
  static constexpr Key Character(unsigned char code) { return Key(Kind::Character, code); }
  static constexpr Key Named(std::uint8_t scanCode) { return Key(Kind::Named, scanCode); }

  constexpr bool Empty() const { return kind_ == Kind::None; }
  constexpr bool IsCharacter() const { return kind_ == Kind::Character; }
  constexpr bool IsNamed() const { return kind_ == Kind::Named; }
  // The character's code page 866 code, or the named key's scan code; 0 for no key.
  constexpr std::uint8_t Code() const { return code_; }

  constexpr bool operator==(const Key&) const = default;
  // The key that types `character` (an ASCII one: key == 'M', key == '+').
  constexpr bool operator==(char character) const {
    return IsCharacter() && code_ == static_cast<unsigned char>(character);
  }

 private:
  enum class Kind : std::uint8_t { None, Character, Named };
  constexpr Key(Kind kind, std::uint8_t code) : kind_(kind), code_(code) {}
  Kind kind_ = Kind::None;
  std::uint8_t code_ = 0;
};

// KeyEsc, KeyEnter, KeySpace, KeyBackspace, KeyTab; KeyUp, KeyDown, ... KeyF10; KeyAltQ.
#define BALLISTICS_CHARACTER_KEY(name, character, pageCodes) \
  inline constexpr Key Key##name = Key::Character(character);
#define BALLISTICS_NAMED_KEY(name, code, pageCode, keypad) \
  inline constexpr Key Key##name = Key::Named(kScan##name);
#define BALLISTICS_ALT_KEY(name, letter) \
  inline constexpr Key Key##name = Key::Named(LetterScanCode(#letter[0]));
#include "display/keys.inc"

// Whether `c` is the character of a key above that types one: the control characters come
// from the keyboard only so (Esc, Enter, Backspace, Tab).
constexpr bool IsKeyCharacter(char32_t c) {
#define BALLISTICS_CHARACTER_KEY(name, character, pageCodes) \
  if (c == (character)) return true;
#include "display/keys.inc"
  return false;
}

// F1..F10.
constexpr Key KeyF(int n) { return Key::Named(static_cast<std::uint8_t>(kScanF1 + n - 1)); }

// Key presses in order of arrival. A press that yields no key (Shift alone) is counted but
// not queued: it ends a WaitKey and gives PollKey nothing. Like a classic keyboard buffer the
// queue holds 16 keys: a press that finds it full is dropped, but it is still a press, so it
// still ends a WaitKey. A child hammering the keyboard thus leaves at most 16 stale keys
// behind, and a key pressed after them is read within 17 presses.
class KeyboardQueue {
 public:
  static constexpr std::size_t kCapacity = 16;

  void Press(Key key) {
    ++presses_;
    if (key.Empty() || size_ == kCapacity) return;
    keys_[(head_ + size_) % kCapacity] = key;
    ++size_;
  }
  Key Take() {
    if (size_ == 0) return {};
    const Key key = keys_[head_];
    head_ = (head_ + 1) % kCapacity;
    --size_;
    return key;
  }
  bool Empty() const { return size_ == 0; }
  std::size_t Size() const { return size_; }
  std::uint64_t Presses() const { return presses_; }

 private:
  // A ring of fixed size, the oldest key at head_: the queue takes no memory as it fills.
  std::array<Key, kCapacity> keys_{};
  std::size_t head_ = 0;
  std::size_t size_ = 0;
  std::uint64_t presses_ = 0;
};

}  // namespace ballistics
