// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "png/png_writer.h"

#include <libdeflate.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

#include "display/picture.h"

namespace ballistics::png {

namespace {

// The snapshots are mostly runs of one colour and rows that repeat the rows above, which
// libdeflate's matches find in the rows as they are (no filter). Its fastest level, 1: the
// busiest picture, the title's rings, in about two thirds of a millisecond and half the size of
// zlib's run-length mode on Up-filtered rows. Levels 2 and 3 take a quarter of a millisecond
// less on the text pictures and a few percent less space, but 1.4 to 1.7 times as long on the
// rings.
constexpr int kCompressionLevel = 1;

constexpr png_byte kFilterNone = 0;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

struct CompressorFreer {
  void operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
  }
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

// The image's scanlines as PNG stores them before compression: each row a filter byte (none)
// and its pixels, two colour numbers a byte (the left one in the high bits) or R, G, B.
std::vector<std::uint8_t> Scanlines(const Image& image) {
  const auto width = static_cast<std::size_t>(image.Width);
  const std::size_t rowBytes = image.Indexed ? (width + 1) / 2 : width * 3;
  std::vector<std::uint8_t> lines((rowBytes + 1) * static_cast<std::size_t>(image.Height));
  const std::uint8_t* in = image.Bytes.data();
  std::uint8_t* out = lines.data();
  for (int y = 0; y < image.Height; ++y) {
    *out++ = kFilterNone;
    if (!image.Indexed) {
      std::memcpy(out, in, rowBytes);
      in += rowBytes;
      out += rowBytes;
      continue;
    }
    for (std::size_t x = 0; x + 1 < width; x += 2, in += 2) {
      *out++ = static_cast<std::uint8_t>(in[0] << 4 | in[1]);
    }
    if (width % 2 != 0) *out++ = static_cast<std::uint8_t>(*in++ << 4);
  }
  return lines;
}

// The scanlines as a zlib stream, in one call; empty when libdeflate fails.
std::vector<std::uint8_t> Compressed(const std::vector<std::uint8_t>& lines) {
  const std::unique_ptr<libdeflate_compressor, CompressorFreer> compressor(
      libdeflate_alloc_compressor(kCompressionLevel));
  if (!compressor) return {};
  std::vector<std::uint8_t> stream(libdeflate_zlib_compress_bound(compressor.get(), lines.size()));
  const std::size_t size = libdeflate_zlib_compress(compressor.get(), lines.data(), lines.size(),
                                                    stream.data(), stream.size());
  stream.resize(size);
  return stream;
}

// libpng's own handlers print to standard error; a failed write is the caller's to report.
void Quiet(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void NoWarning(png_structp, png_const_charp) {}

// libpng writes the signature, the header, the palette and the chunks around the compressed
// stream, with their lengths and CRCs. It reports errors by a long jump back into the
// function that set it up. Everything between the jump's setup and the jump is plain C, so no
// C++ object is skipped.
bool WriteChunks(std::FILE* file, const Image& image, const png_color* palette,
                 const std::vector<std::uint8_t>& stream) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Quiet, NoWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width),
               static_cast<png_uint_32>(image.Height), image.Indexed ? 4 : 8,
               image.Indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (image.Indexed) png_set_PLTE(png, info, palette, static_cast<int>(kPalette.size()));
  png_write_info(png, info);
  png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), stream.data(), stream.size());
  png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool Write(std::FILE* file, const Image& image) {
  if (file == nullptr || !WellFormed(image)) return false;
  const std::vector<std::uint8_t> stream = Compressed(Scanlines(image));
  if (stream.empty()) return false;
  std::vector<png_color> palette;
  palette.reserve(kPalette.size());
  for (const std::uint32_t rgb : kPalette) {
    palette.push_back({static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                       static_cast<png_byte>(rgb)});
  }
  return WriteChunks(file, image, palette.data(), stream) && std::fflush(file) == 0;
}

bool WriteFile(const std::filesystem::path& path, const Image& image) {
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.string().c_str(), "wb"));
  return file && Write(file.get(), image);
}

}  // namespace ballistics::png
