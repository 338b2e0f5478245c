// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The error the display services stop the program with, and its messages.
#pragma once

#include <stdexcept>

namespace ballistics {

// A rejected argument: a programming error that stops the program with its message
// ("Illegal function call", "Overflow", "Out of memory").
class DisplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kIllegalFunctionCall = "Illegal function call";
inline constexpr const char* kOverflow = "Overflow";
inline constexpr const char* kOutOfMemory = "Out of memory";

}  // namespace ballistics
