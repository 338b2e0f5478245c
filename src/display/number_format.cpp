// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The number format. A float is shown from the exact decimal expansion of its binary value
// (every float is a finite decimal fraction), rounded half-up to 7 significant digits, so
// that for instance 0.1f, whose exact value is 0.100000001490116..., shows as ".1".
#include "display/number_format.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "display/display_error.h"

namespace ballistics {
namespace {

constexpr int kSignificantDigits = 7;

// Decimal digits, least significant first, of a non-negative integer.
using Digits = std::vector<std::uint8_t>;

void MultiplySmall(Digits& digits, int factor) {
  int carry = 0;
  for (std::uint8_t& digit : digits) {
    const int product = digit * factor + carry;
    digit = static_cast<std::uint8_t>(product % 10);
    carry = product / 10;
  }
  while (carry > 0) {
    digits.push_back(static_cast<std::uint8_t>(carry % 10));
    carry /= 10;
  }
}

}  // namespace

std::string FormatNumber(float value) {
  if (!std::isfinite(value)) throw DisplayError(kOverflow);
  std::string text = value < 0 ? "-" : " ";

  // The magnitude is mantissa * 2^exponent exactly.
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value) & 0x7FFFFFFFu;
  const int biased = static_cast<int>(bits >> 23);
  std::uint32_t mantissa = bits & 0x7FFFFFu;
  int exponent = -149;
  if (biased != 0) {
    mantissa |= 0x800000u;
    exponent = biased - 150;
  }

  // Its exact decimal digits: mantissa * 2^e for e >= 0, or mantissa * 5^-e times 10^e.
  Digits digits;
  for (std::uint32_t m = mantissa; m > 0; m /= 10)
    digits.push_back(static_cast<std::uint8_t>(m % 10));
  int power = 0;  // the power of ten of digits[0]
  if (exponent >= 0) {
    for (int i = 0; i < exponent; ++i) MultiplySmall(digits, 2);
  } else {
    for (int i = 0; i < -exponent; ++i) MultiplySmall(digits, 5);
    power = exponent;
  }

  // Keep 7 significant digits, a following 5 or more rounding up with carry.
  if (static_cast<int>(digits.size()) > kSignificantDigits) {
    const std::size_t dropped = digits.size() - kSignificantDigits;
    const bool roundUp = digits[dropped - 1] >= 5;
    digits.erase(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(dropped));
    power += static_cast<int>(dropped);
    if (roundUp) {
      std::size_t i = 0;
      while (i < digits.size() && digits[i] == 9) digits[i++] = 0;
      if (i < digits.size()) {
        ++digits[i];
      } else {
        digits.push_back(1);  // 9999999.5 -> 10000000
      }
    }
  }
  // Trailing zeros go; zero itself is the single digit 0 with power 0.
  std::size_t first = 0;
  while (first + 1 < digits.size() && digits[first] == 0) ++first;
  power += static_cast<int>(first);
  digits.erase(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(first));
  if (digits.empty() || (digits.size() == 1 && digits[0] == 0)) {
    digits.assign(1, 0);
    power = 0;
  }

  const int n = static_cast<int>(digits.size());
  const int k = power;
  auto digit = [&](int i) { return static_cast<char>('0' + digits[n - 1 - i]); };  // d1 = 0
  if (k >= -7 && k <= 7 && n + k <= kSignificantDigits) {
    if (k >= 0) {
      for (int i = 0; i < n; ++i) text += digit(i);
      text.append(k, '0');
    } else if (n + k > 0) {
      for (int i = 0; i < n + k; ++i) text += digit(i);
      text += '.';
      for (int i = n + k; i < n; ++i) text += digit(i);
    } else {
      text += '.';
      text.append(-(n + k), '0');
      for (int i = 0; i < n; ++i) text += digit(i);
    }
  } else {
    text += digit(0);
    if (n > 1) {
      text += '.';
      for (int i = 1; i < n; ++i) text += digit(i);
    }
    const int decimalExponent = n + k - 1;
    text += 'E';
    text += decimalExponent < 0 ? '-' : '+';
    const int magnitude = decimalExponent < 0 ? -decimalExponent : decimalExponent;
    if (magnitude < 10) text += '0';
    text += std::to_string(magnitude);
  }
  text += ' ';
  return text;
}

std::string FormatInteger(int value) {
  if (value < -32768 || value > 32767) throw DisplayError(kOverflow);
  std::string text = value < 0 ? "-" : " ";
  text += std::to_string(value < 0 ? -value : value);
  text += ' ';
  return text;
}

}  // namespace ballistics
