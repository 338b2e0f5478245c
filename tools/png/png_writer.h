// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The one PNG writer of the tools and tests: indexed pictures in the sixteen colours (pixel
// values are the colour numbers, four bits each) and plain RGB images: libdeflate compresses the
// pixels, libpng writes the file around them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>

namespace ballistics::png {

struct Image {
  int Width = 0;
  int Height = 0;
  // Indexed: one byte a pixel, a colour number 0..15 of the palette; else R, G, B bytes.
  bool Indexed = true;
  std::span<const std::uint8_t> Bytes;  // held by the caller while the image is written
};

// Writes `image` to an open file; false when libpng fails or the image is malformed (a size
// that does not match its bytes, an index outside the palette).
bool Write(std::FILE* file, const Image& image);
// Writes `image` to `path`, replacing what is there.
bool WriteFile(const std::filesystem::path& path, const Image& image);

}  // namespace ballistics::png
