// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "png/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <memory>

#include "display/picture.h"

namespace ballistics::png {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

bool WellFormed(const Image& image) {
  if (image.Width <= 0 || image.Height <= 0) return false;
  const std::size_t pixels = static_cast<std::size_t>(image.Width) * image.Height;
  if (image.Bytes.size() != pixels * (image.Indexed ? 1 : 3)) return false;
  if (!image.Indexed) return true;
  for (const std::uint8_t index : image.Bytes) {
    if (index >= kPalette.size()) return false;
  }
  return true;
}

// libpng reports errors by a long jump back into the function that set it up. Everything
// between the jump's setup and the jump is plain C, so no C++ object is skipped.
bool WriteRows(std::FILE* file, const Image& image, png_bytep* rows, const png_color* palette) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width),
               static_cast<png_uint_32>(image.Height), 8,
               image.Indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (image.Indexed) png_set_PLTE(png, info, palette, static_cast<int>(kPalette.size()));
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool Write(std::FILE* file, const Image& image) {
  if (file == nullptr || !WellFormed(image)) return false;
  std::vector<png_color> palette;
  for (const std::uint32_t rgb : kPalette) {
    palette.push_back({static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                       static_cast<png_byte>(rgb)});
  }
  std::vector<std::uint8_t> bytes =
      image.Bytes;  // libpng takes rows it may not change as non-const
  const std::size_t stride = static_cast<std::size_t>(image.Width) * (image.Indexed ? 1 : 3);
  std::vector<png_bytep> rows;
  for (int y = 0; y < image.Height; ++y) rows.push_back(bytes.data() + y * stride);
  return WriteRows(file, image, rows.data(), palette.data()) && std::fflush(file) == 0;
}

bool WriteFile(const std::filesystem::path& path, const Image& image) {
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.string().c_str(), "wb"));
  return file && Write(file.get(), image);
}

}  // namespace ballistics::png
