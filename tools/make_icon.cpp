// Draws the program's icon with its own display services (the house and the level plane
// from their shape strings, on sky over the ground, with a bomb on its way down) and writes
// it as PNG files for the desktop: <dir>/<n>x<n>/apps/ballistics.png for n = 64, 128, 256,
// each a whole-number enlargement of the same 64x64 picture, so its pixels stay crisp.
//
//   make_icon OUTPUT_DIR
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/headless/headless_backend.h"
#include "png/png_writer.h"

namespace {

using namespace ballistics;

constexpr int kIconSize = 64;
constexpr int kScales[] = {1, 2, 4};

void DrawIcon(Display& display) {
  display.SetMode(GraphicsMode);
  // Sky, the ground line and the ground.
  display.FillBox(0, 0, kIconSize - 1, kIconSize - 1, 9);
  display.DrawLine(0, 52, kIconSize - 1, 52, 3);
  display.FillBox(0, 53, kIconSize - 1, kIconSize - 1, 2);

  // The house, apex at (44, 32): yellow outline and roof, brown walls on the ground line.
  display.SetPixel(44, 32, 14);
  display.DrawShape("f7l14r12d13l10u13l2e7");
  display.FloodFill(44, 34, 14, 14);
  display.FloodFill(44, 42, 6, 14);

  // The level plane, reference point (6, 10): grey body, red wing.
  display.SetPixel(6, 10, 7);
  display.DrawShape("r5f4r6e2r1e1r2f1r1f2r3f2d2g2l19h10r6f4r18");
  display.FloodFill(7, 11, 7, 7);
  display.SetPixel(15, 17, 4);
  display.DrawShape("e1r10f1nl12g1l10");

  // The bomb falling towards the house.
  display.DrawCircle(40, 25, 2, 4);
  display.FloodFill(40, 25, 4, 4);
}

bool WritePng(const Picture& picture, int scale, const std::filesystem::path& path) {
  const int size = kIconSize * scale;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(size) * size * 3);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const std::uint32_t colour =
          kPalette[picture.Pixels[(y / scale) * kSurfaceWidth + x / scale] & 15];
      std::uint8_t* pixel = &rgb[(static_cast<std::size_t>(y) * size + x) * 3];
      pixel[0] = static_cast<std::uint8_t>(colour >> 16);
      pixel[1] = static_cast<std::uint8_t>(colour >> 8);
      pixel[2] = static_cast<std::uint8_t>(colour);
    }
  }
  return png::WriteFile(path, {size, size, false, std::move(rgb)});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_icon OUTPUT_DIR\n";
    return 2;
  }
  HeadlessBackend backend;  // drawing needs no clock and no keyboard
  Display display(backend);
  DrawIcon(display);
  for (const int scale : kScales) {
    const int size = kIconSize * scale;
    const std::filesystem::path dir = std::filesystem::path(argv[1]) /
                                      (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error || !WritePng(display.CurrentPicture(), scale, dir / "ballistics.png")) {
      std::cerr << "make_icon: cannot write " << (dir / "ballistics.png").string() << '\n';
      return 1;
    }
  }
  return 0;
}
