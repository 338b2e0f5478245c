// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scene/icon.h"

#include <cstddef>

#include "scene/scene.h"

namespace ballistics {

namespace {

// Drawing needs no clock and no keyboard: a backend that never waits.
class StillBackend : public Backend {
 public:
  double Now() override { return 0; }
  double TimeOfDay() override { return 0; }
  void BeginWait(const WaitRequest&, const Picture&, KeyboardQueue&) override {}
  void Gather() override {}
  FrameTiming Present() override { return {}; }
  void Sleep(double, bool) override {}
};

}  // namespace

void DrawIcon(Display& display) {
  display.SetMode(GraphicsMode);
  // Sky, the ground line and the ground.
  display.FillBox(0, 0, kIconSize - 1, kIconSize - 1, kSkyColour);
  display.DrawLine(0, 52, kIconSize - 1, 52, Colour::Cyan);
  display.FillBox(0, 53, kIconSize - 1, kIconSize - 1, Colour::Green);

  // The house, apex at (44, 32), its walls on the ground line.
  DrawHouse(display, 44, 32);

  // The level plane, reference point (6, 10); its trail strokes fall on clean sky.
  DrawLevelPlane(display, 6, 10);

  // The bomb falling towards the house.
  DrawBomb(display, 40, 25);
}

IconPicture DrawIcon() {
  StillBackend backend;
  Display display(backend);
  DrawIcon(display);
  const Picture& picture = display.CurrentPicture();
  IconPicture icon;
  icon.Size = kIconSize;
  icon.Pixels.reserve(static_cast<std::size_t>(kIconSize) * kIconSize);
  for (int y = 0; y < kIconSize; ++y) {
    const auto row = picture.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * kSurfaceWidth;
    icon.Pixels.insert(icon.Pixels.end(), row, row + kIconSize);
  }
  return icon;
}

}  // namespace ballistics
