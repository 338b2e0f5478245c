// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Keys as the screens see them, and the queue of keys pressed and not yet read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "display/scan_codes.h"

namespace ballistics {

// "" (no key), one code page 866 character, or NUL followed by the key's scan code.
using Key = std::string;

inline Key ExtendedKey(std::uint8_t scanCode) { return Key{'\0', static_cast<char>(scanCode)}; }

inline const Key KeyEsc{"\x1b"};
inline const Key KeyEnter{"\r"};
inline const Key KeySpace{" "};
inline const Key KeyBackspace{"\b"};
inline const Key KeyTab{"\t"};
inline const Key KeyUp = ExtendedKey(kScanUp);
inline const Key KeyDown = ExtendedKey(kScanDown);
inline const Key KeyLeft = ExtendedKey(kScanLeft);
inline const Key KeyRight = ExtendedKey(kScanRight);
inline const Key KeyHome = ExtendedKey(kScanHome);
inline const Key KeyEnd = ExtendedKey(kScanEnd);
inline const Key KeyPageUp = ExtendedKey(kScanPageUp);
inline const Key KeyPageDown = ExtendedKey(kScanPageDown);
inline const Key KeyInsert = ExtendedKey(kScanInsert);
inline const Key KeyDelete = ExtendedKey(kScanDelete);
inline const Key KeyAltQ = ExtendedKey(LetterScanCode('Q'));
inline Key KeyF(int n) {  // F1..F10
  return ExtendedKey(static_cast<std::uint8_t>(kScanF1 + n - 1));
}

// Key presses in order of arrival. A press that yields no key (Shift alone) is counted but
// not queued: it ends a WaitKey and gives PollKey nothing. Like a classic keyboard buffer the
// queue holds 16 keys: a press that finds it full is dropped, but it is still a press, so it
// still ends a WaitKey. A child hammering the keyboard thus leaves at most 16 stale keys
// behind, and a key pressed after them is read within 17 presses.
class KeyboardQueue {
 public:
  static constexpr std::size_t kCapacity = 16;

  void Press(const Key& key) {
    ++presses_;
    if (key.empty() || size_ == kCapacity) return;
    keys_[(head_ + size_) % kCapacity] = key;
    ++size_;
  }
  Key Take() {
    if (size_ == 0) return {};
    Key key = std::move(keys_[head_]);
    keys_[head_].clear();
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
