// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzz targets share: a failed check that stops the run with its message, a reader
// that turns the fuzz input into values, and the backend and display they draw on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "display/display.h"
#include "display/headless/headless_backend.h"

// The checks themselves need no coverage: without it libFuzzer is not led by the checkers'
// own branches and their loops over the whole surface run at full speed. (Not inlined:
// a checker inlined into covered code would be covered after all.)
#if defined(__clang__)
#define FUZZ_CHECKER __attribute__((no_sanitize("coverage"), noinline))
#else
#define FUZZ_CHECKER
#endif

namespace ballistics::fuzz {

[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::abort();
}

// Takes little-endian values from the front of the input; an exhausted input gives zeros.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint16_t Word() {
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
  }
  std::int16_t Int16() { return static_cast<std::int16_t>(Word()); }
  std::uint32_t Uint32() {
    const std::uint32_t low = Word();
    return low | (static_cast<std::uint32_t>(Word()) << 16);
  }
  bool Empty() const { return at_ >= size_; }
  // Everything not taken yet.
  std::string_view Rest() {
    const std::string_view rest(reinterpret_cast<const char*>(data_) + at_, size_ - at_);
    at_ = size_;
    return rest;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The services under test never need time to pass: the headless backend without a driver.
using NoWaitBackend = HeadlessBackend;

// One display on that backend for the whole fuzzing run, made once: a target sets the mode it
// needs on each input.
inline Display& SharedDisplay() {
  static NoWaitBackend backend;
  static Display display(backend);
  return display;
}

}  // namespace ballistics::fuzz
