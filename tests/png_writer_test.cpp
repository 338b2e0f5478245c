// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG writer packs and compresses the rows itself: what libpng reads back from its files,
// to the end chunk and every CRC, must be exactly the pixels given, at widths whose last byte
// holds a single pixel and in both kinds of image.
#include "png/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace ballistics::png {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

struct Read {
  int Width = 0;
  int Height = 0;
  int BitDepth = 0;
  int ColourType = 0;
  std::vector<std::uint8_t> Bytes;  // one byte a colour number, or R, G, B
};

void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void NoWarning(png_structp, png_const_charp) {}

// Everything between the jump's setup and libpng's jump back is plain C.
bool ReadInto(std::FILE* file, Read& read, std::vector<png_bytep>& rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, NoWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  read.Width = static_cast<int>(png_get_image_width(png, info));
  read.Height = static_cast<int>(png_get_image_height(png, info));
  read.BitDepth = png_get_bit_depth(png, info);
  read.ColourType = png_get_color_type(png, info);
  png_set_packing(png);  // four-bit colour numbers one a byte
  png_read_update_info(png, info);
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  read.Bytes.resize(rowBytes * static_cast<std::size_t>(read.Height));
  rows.clear();
  for (int y = 0; y < read.Height; ++y) rows.push_back(read.Bytes.data() + y * rowBytes);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

std::optional<Read> WrittenAndReadBack(const Image& image) {
  const std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
  if (!file || !Write(file.get(), image)) return std::nullopt;
  std::rewind(file.get());
  Read read;
  std::vector<png_bytep> rows;
  if (!ReadInto(file.get(), read, rows)) return std::nullopt;
  return read;
}

struct Size {
  int Width;
  int Height;
};

class Written : public ::testing::TestWithParam<Size> {};

TEST_P(Written, IndexedPictureReadsBackAsItsColourNumbers) {
  const auto [width, height] = GetParam();
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      pixels.push_back(static_cast<std::uint8_t>((x * 7 + y * 3) % 16));
  }
  const std::optional<Read> read = WrittenAndReadBack({width, height, true, pixels});
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Width, width);
  EXPECT_EQ(read->Height, height);
  EXPECT_EQ(read->BitDepth, 4);
  EXPECT_EQ(read->ColourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(read->Bytes, pixels);
}

TEST_P(Written, RgbImageReadsBackAsItsBytes) {
  const auto [width, height] = GetParam();
  std::vector<std::uint8_t> rgb;
  for (int i = 0; i < width * height * 3; ++i)
    rgb.push_back(static_cast<std::uint8_t>(i * 37 + 11));
  const std::optional<Read> read = WrittenAndReadBack({width, height, false, rgb});
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Width, width);
  EXPECT_EQ(read->Height, height);
  EXPECT_EQ(read->BitDepth, 8);
  EXPECT_EQ(read->ColourType, PNG_COLOR_TYPE_RGB);
  EXPECT_EQ(read->Bytes, rgb);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Written,
                         ::testing::Values(Size{1, 1}, Size{3, 2}, Size{16, 1}, Size{17, 5},
                                           Size{641, 3}),
                         [](const auto& info) {
                           return std::to_string(info.param.Width) + "x" +
                                  std::to_string(info.param.Height);
                         });

TEST(PngWriter, FullDiskIsAFailedWrite) {
  const std::unique_ptr<std::FILE, FileCloser> full(std::fopen("/dev/full", "wb"));
  ASSERT_TRUE(full);
  const std::vector<std::uint8_t> pixels(640 * 480, 3);
  EXPECT_FALSE(Write(full.get(), {640, 480, true, pixels}));
}

}  // namespace
}  // namespace ballistics::png
