// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/spoken.h"

#include <cstdlib>

namespace ballistics {

std::string_view CountedForm(long n, std::string_view one, std::string_view few,
                             std::string_view many) {
  const long lastTwo = std::labs(n) % 100;
  const long last = lastTwo % 10;
  if (lastTwo >= 11 && lastTwo <= 14) return many;
  if (last == 1) return one;
  if (last >= 2 && last <= 4) return few;
  return many;
}

std::string Metres(long n) {
  return std::to_string(n) + " " + std::string(CountedForm(n, "метр", "метра", "метров"));
}

std::string InMetres(long n) {
  // The prepositional plural has one form for every number but those said like one.
  return std::to_string(n) + " " + std::string(CountedForm(n, "метре", "метрах", "метрах"));
}

}  // namespace ballistics
