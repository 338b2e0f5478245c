// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// A snapshot's picture as an indexed PNG whose pixel values are the colour numbers.
#include "runner/snapshot_png.h"

#include <png.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "png/png_writer.h"
#include "runner/files.h"

namespace ballistics::runner {

// Checks a snapshot's picture, writes it as a PNG and reads one back. Both WritePng overloads go
// through PngProblem first, so the pixel count and the colour range hold before png::Write sees
// them. ReadPng goes the other way, from RGB through the palette to colour indices, and gives up
// on the first colour it cannot find.
std::string PngProblem(const Snapshot& snapshot) {
  if (snapshot.Width <= 0 || snapshot.Height <= 0 ||
      snapshot.Pixels.size() != static_cast<std::size_t>(snapshot.Width) * snapshot.Height) {
    return "a snapshot without a picture cannot be written";
  }
  static_assert(kPalette.size() == 16);
  std::uint8_t bits = 0;  // below 16 exactly when every index is
  // 16 is a power of two, so OR cannot lift indices below it past 15: 9 | 6 is 15, while one 17
  // sets the bit for 16 and stays visible.
  for (const std::uint8_t index : snapshot.Pixels) bits |= index;
  if (bits >= kPalette.size()) return "a pixel lies outside the palette";
  return {};
}

bool WritePng(const Snapshot& snapshot, std::FILE* file) {
  return PngProblem(snapshot).empty() &&
         png::Write(file, {snapshot.Width, snapshot.Height, true, snapshot.Pixels});
}

void WritePng(const Snapshot& snapshot, const std::filesystem::path& path) {
  // Checked here as well, so that the exception can name the reason; the FILE overload only
  // returns false.
  if (const std::string problem = PngProblem(snapshot); !problem.empty()) {
    throw std::runtime_error(problem);
  }
  const std::string error = ReplaceFile(path.parent_path(), path.filename().string(),
                                        [&](std::FILE* file) { return WritePng(snapshot, file); });
  if (!error.empty()) throw std::runtime_error(error);
}

std::optional<Snapshot> ReadPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.string().c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  Snapshot snapshot;
  snapshot.Width = static_cast<int>(image.width);
  snapshot.Height = static_cast<int>(image.height);
  // The mode is worked out from the height alone.
  snapshot.Mode = snapshot.Height == kTextRows * kCellHeight ? TextMode : GraphicsMode;
  snapshot.Pixels.reserve(rgb.size() / 3);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    // Packed as 0xRRGGBB to compare with kPalette: bytes 170, 85, 0 become 0xAA5500.
    const std::uint32_t colour = (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) |
                                 std::uint32_t{rgb[i + 2]};
    std::size_t index = 0;
    while (index < kPalette.size() && kPalette[index] != colour) ++index;
    if (index == kPalette.size()) return std::nullopt;
    snapshot.Pixels.push_back(static_cast<std::uint8_t>(index));
  }
  return snapshot;
}

}  // namespace ballistics::runner
