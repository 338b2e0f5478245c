// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's icon (scene/icon.h), drawn with its own display services, as PNG
// files for the desktop: <dir>/<n>x<n>/apps/ballistics.png for n = 64, 128, 256,
// each a whole-number enlargement of the same 64x64 picture, so its pixels stay crisp.
//
//   make_icon OUTPUT_DIR
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "display/picture.h"
#include "png/png_writer.h"
#include "scene/icon.h"

namespace {

using namespace ballistics;

constexpr int kScales[] = {1, 2, 4};

bool WritePng(const IconPicture& icon, int scale, const std::filesystem::path& path) {
  const int size = icon.Size * scale;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(size) * size * 3);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const std::uint32_t colour =
          kPalette[icon.Pixels[static_cast<std::size_t>(y / scale) * icon.Size + x / scale] & 15];
      std::uint8_t* pixel = &rgb[(static_cast<std::size_t>(y) * size + x) * 3];
      pixel[0] = static_cast<std::uint8_t>(colour >> 16);
      pixel[1] = static_cast<std::uint8_t>(colour >> 8);
      pixel[2] = static_cast<std::uint8_t>(colour);
    }
  }
  return png::WriteFile(path, {size, size, false, rgb});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_icon OUTPUT_DIR\n";
    return 2;
  }
  const IconPicture icon = DrawIcon();
  for (const int scale : kScales) {
    const int size = icon.Size * scale;
    const std::filesystem::path dir = std::filesystem::path(argv[1]) /
                                      (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error || !WritePng(icon, scale, dir / "ballistics.png")) {
      std::cerr << "make_icon: cannot write " << (dir / "ballistics.png").string() << '\n';
      return 1;
    }
  }
  return 0;
}
