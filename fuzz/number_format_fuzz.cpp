// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The number format on every single-precision value and every integer.
//
// Input: four bytes, the bits of a single-precision number; four more, a 32-bit integer.
//
// Checks: an infinity or NaN is DisplayError "Overflow"; a finite value is written as its
// sign position, its magnitude kept to 7 significant digits (rounded half up from the exact
// decimal expansion, trailing zeros dropped) in the fixed or the exponent form as the digits
// decide, and one trailing space; that text parses back to the value rounded to 7
// significant digits. An integer of 16 bits is its plain digits; a larger one is "Overflow".
// PrintNumber writes exactly the formatted text.
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/display.h"
#include "display/number_format.h"
#include "fuzz_support.h"

namespace ballistics::fuzz {
namespace {

struct Digits {
  std::string Kept;  // d1 .. dn, no trailing zeros ("0" for zero)
  int Power = 0;     // k: the magnitude is the integer d1..dn times 10^k
};

// The magnitude's exact decimal expansion kept to 7 significant digits, half up.
Digits SevenDigits(float magnitude) {
  if (magnitude == 0) return {"0", 0};
  char text[200];
  // A single-precision number has at most 112 significant decimal digits; printf gives
  // them exactly.
  std::snprintf(text, sizeof text, "%.150e", static_cast<double>(magnitude));
  std::string all = std::string(1, text[0]) + std::string(text + 2, text + 152);
  int exponent = std::atoi(std::strchr(text, 'e') + 1);
  std::string kept = all.substr(0, 7);
  if (all[7] >= '5') {
    int at = 6;
    while (at >= 0 && kept[at] == '9') kept[at--] = '0';
    if (at < 0) {
      kept = "1000000";
      ++exponent;
    } else {
      ++kept[at];
    }
  }
  while (kept.size() > 1 && kept.back() == '0') kept.pop_back();
  const int n = static_cast<int>(kept.size());
  return {kept, exponent - (n - 1)};
}

std::string ExpectedText(float value) {
  const Digits digits = SevenDigits(std::fabs(value));
  const std::string& d = digits.Kept;
  const int n = static_cast<int>(d.size());
  const int k = digits.Power;
  std::string body;
  if (k >= -7 && k <= 7 && n + k <= 7) {
    if (k >= 0) {
      body = d + std::string(k, '0');
    } else if (n + k >= 1) {
      body = d.substr(0, n + k) + "." + d.substr(n + k);
    } else {
      body = "." + std::string(-(n + k), '0') + d;
    }
  } else {
    body = d.substr(0, 1);
    if (n > 1) body += "." + d.substr(1);
    const int power = n + k - 1;
    std::string exponent = std::to_string(std::abs(power));
    if (exponent.size() < 2) exponent = "0" + exponent;
    body += std::string("E") + (power < 0 ? "-" : "+") + exponent;
  }
  return (value < 0 ? "-" : " ") + body + " ";
}

std::string Shown(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g (bits %08x)", static_cast<double>(value),
                std::bit_cast<std::uint32_t>(value));
  return text;
}

// What PrintNumber wrote from column 1 of the first row.
std::string FirstRow(const Display& display, std::size_t length) {
  std::string cells;
  for (std::size_t k = 0; k < length; ++k) {
    cells += static_cast<char>(display.CurrentPicture().Cell(1, static_cast<int>(k) + 1));
  }
  return cells;
}

void CheckSingle(Display& display, float value) {
  if (!std::isfinite(value)) {
    try {
      FormatNumber(value);
    } catch (const DisplayError& error) {
      if (std::string_view(error.what()) != kOverflow) Fail("rejected with " + Shown(value));
      return;
    }
    Fail("no Overflow for " + Shown(value));
  }
  const std::string text = FormatNumber(value);
  const std::string expected = ExpectedText(value);
  if (text != expected) {
    Fail(Shown(value) + " is \"" + text + "\", expected \"" + expected + "\"");
  }
  const Digits digits = SevenDigits(std::fabs(value));
  const double rounded =
      std::strtod((digits.Kept + "e" + std::to_string(digits.Power)).c_str(), nullptr);
  const double parsed = std::strtod(text.substr(1).c_str(), nullptr);
  if (parsed != rounded) Fail(Shown(value) + ": \"" + text + "\" does not parse back");

  display.Locate(1, 1);
  display.PrintNumber(value);
  if (FirstRow(display, text.size()) != text) Fail("PrintNumber of " + Shown(value));
}

void CheckInteger(Display& display, std::int32_t value) {
  if (value < -32768 || value > 32767) {
    try {
      FormatInteger(value);
    } catch (const DisplayError& error) {
      if (std::string_view(error.what()) != kOverflow) Fail("rejected " + std::to_string(value));
      return;
    }
    Fail("no Overflow for " + std::to_string(value));
  }
  const std::string text = FormatInteger(value);
  const std::string expected = (value < 0 ? "-" : " ") + std::to_string(std::abs(value)) + " ";
  if (text != expected) Fail(std::to_string(value) + " is \"" + text + "\"");
  display.Locate(1, 1);
  display.PrintNumber(static_cast<int>(value));
  if (FirstRow(display, text.size()) != text) Fail("PrintNumber of " + std::to_string(value));
}

}  // namespace
}  // namespace ballistics::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ballistics;
  using namespace ballistics::fuzz;
  Display& display = SharedDisplay();
  FuzzInput input(data, size);
  CheckSingle(display, std::bit_cast<float>(input.Uint32()));
  CheckInteger(display, static_cast<std::int32_t>(input.Uint32()));
  return 0;
}
