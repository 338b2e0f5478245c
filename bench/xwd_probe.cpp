// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reads an X window dump (the output of `xwd`) from standard input and counts, in the
// rectangle x1..x2, y1..y2 (inclusive, window pixels), the pixels that are not black and
// the pixels of colour RRGGBB. Prints "<not black> <of the colour>".
//   xwd -silent -id WINDOW | xwd-probe x1 y1 x2 y2 [RRGGBB]
// desktop.sh uses it to see when the program's window shows a picture or a prompt.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::uint32_t Big32(const std::vector<unsigned char>& data, std::size_t at) {
  return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
         (std::uint32_t{data[at + 2]} << 8) | std::uint32_t{data[at + 3]};
}

// A colour channel of the dump's pixels: where its bits lie and how many values it has.
struct Channel {
  explicit Channel(std::uint32_t mask) : Mask(mask) {
    if (mask == 0) return;
    while (((mask >> Shift) & 1u) == 0) ++Shift;
    Top = mask >> Shift;
  }
  // The channel's value scaled to 0..255.
  std::uint32_t Of(std::uint32_t pixel) const {
    return Top == 0 ? 0 : ((pixel & Mask) >> Shift) * 255 / Top;
  }
  std::uint32_t Mask;
  int Shift = 0;
  std::uint32_t Top = 0;
};

int Fail(const char* reason) {
  std::cerr << "xwd-probe: " << reason << '\n';
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) return Fail("usage: xwd-probe x1 y1 x2 y2 [RRGGBB] < dump.xwd");
  const long x1 = std::strtol(argv[1], nullptr, 10);
  const long y1 = std::strtol(argv[2], nullptr, 10);
  const long x2 = std::strtol(argv[3], nullptr, 10);
  const long y2 = std::strtol(argv[4], nullptr, 10);
  const long colour = argc == 6 ? std::strtol(argv[5], nullptr, 16) : -1;

  std::vector<unsigned char> data;
  unsigned char chunk[1 << 16];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;) {
    data.insert(data.end(), chunk, chunk + got);
  }
  // The header is 25 big-endian 32-bit fields followed by the window name.
  if (data.size() < 100) return Fail("not an xwd dump");
  const std::uint32_t headerSize = Big32(data, 0);
  const std::uint32_t format = Big32(data, 8);
  const std::uint32_t width = Big32(data, 16);
  const std::uint32_t height = Big32(data, 20);
  const std::uint32_t byteOrder = Big32(data, 28);
  const std::uint32_t bitsPerPixel = Big32(data, 44);
  const std::uint32_t bytesPerLine = Big32(data, 48);
  const Channel red(Big32(data, 56));
  const Channel green(Big32(data, 60));
  const Channel blue(Big32(data, 64));
  const std::uint32_t colours = Big32(data, 76);
  if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24)) {
    return Fail("only true-colour ZPixmap dumps of 24 or 32 bits per pixel are read");
  }
  const std::size_t start = headerSize + std::size_t{colours} * 12;
  if (data.size() < start + std::size_t{bytesPerLine} * height)
    return Fail("the dump is cut short");

  const std::uint32_t bytes = bitsPerPixel / 8;
  long notBlack = 0;
  long ofColour = 0;
  for (long y = std::max(0L, y1); y <= y2 && y < static_cast<long>(height); ++y) {
    for (long x = std::max(0L, x1); x <= x2 && x < static_cast<long>(width); ++x) {
      const std::size_t at = start + static_cast<std::size_t>(y) * bytesPerLine + x * bytes;
      std::uint32_t pixel = 0;
      for (std::uint32_t b = 0; b < bytes; ++b) {
        const std::uint32_t byte = data[at + b];
        pixel |= byteOrder == 0 ? byte << (8 * b) : byte << (8 * (bytes - 1 - b));
      }
      const std::uint32_t rgb = (red.Of(pixel) << 16) | (green.Of(pixel) << 8) | blue.Of(pixel);
      if (rgb != 0) ++notBlack;
      if (static_cast<long>(rgb) == colour) ++ofColour;
    }
  }
  std::cout << notBlack << ' ' << ofColour << '\n';
  return 0;
}
