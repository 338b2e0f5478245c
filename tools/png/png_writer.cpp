// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "png/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <memory>
#include <vector>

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
  // Sixteen colours: every index below 16 exactly when their bits together are.
  static_assert(kPalette.size() == 16);
  std::uint8_t bits = 0;
  for (const std::uint8_t index : image.Bytes) bits |= index;
  return bits < kPalette.size();
}

// libpng's own handlers print to standard error; a failed write is the caller's to report.
void Quiet(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void NoWarning(png_structp, png_const_charp) {}

// libpng reports errors by a long jump back into the function that set it up. Everything
// between the jump's setup and the jump is plain C, so no C++ object is skipped.
bool WriteRows(std::FILE* file, const Image& image, png_bytep* rows, const png_color* palette) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Quiet, NoWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  // The sixteen colours fit in four bits. The snapshots are mostly runs of one colour, and
  // rows repeat the ones above (text, the sky, the ground): the Up filter turns those into
  // runs of zeros, and zlib's run-length mode finds the runs at a fraction of the default
  // search's cost, for files a little larger.
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width),
               static_cast<png_uint_32>(image.Height), image.Indexed ? 4 : 8,
               image.Indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (image.Indexed) {
    png_set_PLTE(png, info, palette, static_cast<int>(kPalette.size()));
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_strategy(png, Z_RLE);
  }
  png_write_info(png, info);
  if (image.Indexed) png_set_packing(png);  // one index a byte in, two a byte out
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
  // libpng copies each row before it filters it, so the rows it takes as non-const stay as
  // they are.
  auto* bytes = const_cast<std::uint8_t*>(image.Bytes.data());
  const std::size_t stride = static_cast<std::size_t>(image.Width) * (image.Indexed ? 1 : 3);
  std::vector<png_bytep> rows;
  rows.reserve(static_cast<std::size_t>(image.Height));
  for (int y = 0; y < image.Height; ++y) rows.push_back(bytes + y * stride);
  return WriteRows(file, image, rows.data(), palette.data()) && std::fflush(file) == 0;
}

bool WriteFile(const std::filesystem::path& path, const Image& image) {
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.string().c_str(), "wb"));
  return file && Write(file.get(), image);
}

}  // namespace ballistics::png
