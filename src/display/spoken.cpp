// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/spoken.h"

#include <array>
#include <cmath>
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

std::string SpokenPage(const ScreenOutline& page) {
  std::string text = page.Title + ".";
  for (const OutlineItem& item : page.Items) text += " " + item.Text;
  if (!page.Keys.empty()) text += " " + page.Keys;
  return text;
}

std::string_view CueKindName(CueKind kind) {
  static constexpr std::array<std::string_view, 7> kNames = {
      "house", "plane", "closing", "release", "fall", "impact", "quiet"};
  return kNames.at(static_cast<std::size_t>(kind));
}

namespace {

// `value` to `places` decimal places, rounded half away from zero, written the same on every
// system: the digits come from one integer, not from a C library's float formatting.
std::string Fixed(double value, int places) {
  double scale = 1;
  for (int i = 0; i < places; ++i) scale *= 10;
  const long long units = std::llround(value * scale);
  const long long whole = std::llabs(units) / static_cast<long long>(scale);
  std::string fraction = std::to_string(std::llabs(units) % static_cast<long long>(scale));
  fraction.insert(0, static_cast<std::size_t>(places) - fraction.size(), '0');
  return (units < 0 ? "-" : "") + std::to_string(whole) + (places > 0 ? "." + fraction : "");
}

}  // namespace

std::string CueLine(double at, const SoundCue& cue) {
  return Fixed(at, 4) + " " + std::string(CueKindName(cue.Kind)) + " pan " + Fixed(cue.Pan, 3) +
         " height " + Fixed(cue.Height, 3) + " metres " + Fixed(cue.Metres, 1) +
         (cue.Hit ? " hit" : "");
}

}  // namespace ballistics
