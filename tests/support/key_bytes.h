// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// How the key probe and the keyboard tests write a key: " xx" for the key that types the code
// page 866 character xx, " 00 xx" for the named key of scan code xx (in hex), nothing for no
// key (a press that yields none, such as Shift alone).
#pragma once

#include <cstdio>
#include <string>

#include "display/keys.h"

namespace ballistics {

inline std::string KeyBytes(const Key& key) {
  if (key.Empty()) return "";
  char text[8];
  std::snprintf(text, sizeof text, key.IsNamed() ? " 00 %02x" : " %02x", key.Code());
  return text;
}

}  // namespace ballistics
