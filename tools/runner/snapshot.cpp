// Snapshots of the display and their files: the picture as an indexed PNG whose pixel
// values are the colour numbers, the text grid as UTF-8 lines.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

#include "display/cp866.h"
#include "runner/runner.h"

namespace ballistics::runner {

int Snapshot::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) {
    throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") lies off the picture");
  }
  return Pixels[static_cast<std::size_t>(y) * Width + x];
}

const std::string& Snapshot::Row(int row) const {
  if (row < 1 || row > static_cast<int>(Rows.size())) {
    throw std::out_of_range("there is no text row " + std::to_string(row));
  }
  return Rows[row - 1];
}

Snapshot TakeSnapshot(const Display& display) {
  const Picture& picture = display.CurrentPicture();
  Snapshot snapshot;
  snapshot.Mode = picture.Mode;
  snapshot.Width = picture.Width();
  snapshot.Height = picture.Height();
  picture.Render(snapshot.Pixels);
  for (int row = 1; row <= picture.Rows(); ++row) {
    std::string cells;
    for (int column = 1; column <= kTextColumns; ++column) {
      cells += static_cast<char>(picture.Cell(row, column));
    }
    snapshot.Rows.push_back(Cp866ToUtf8(cells));
  }
  return snapshot;
}

std::string SnapshotText(const Snapshot& snapshot) {
  std::string text = snapshot.Mode == TextMode ? "mode text\n" : "mode graphics\n";
  for (const std::string& row : snapshot.Rows) text += row + "\n";
  return text;
}

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports errors by a long jump back into the function that set it up. Everything
// between the jump's setup and the jump is plain C, so no C++ object is skipped.
bool WritePngFile(std::FILE* file, const Snapshot& snapshot, png_bytep* rows,
                  const png_color* palette) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(snapshot.Width),
               static_cast<png_uint_32>(snapshot.Height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, static_cast<int>(kPalette.size()));
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void WritePng(const Snapshot& snapshot, const std::filesystem::path& path) {
  if (snapshot.Width <= 0 || snapshot.Height <= 0 ||
      snapshot.Pixels.size() != static_cast<std::size_t>(snapshot.Width) * snapshot.Height) {
    throw std::runtime_error("a snapshot without a picture cannot be written");
  }
  for (const std::uint8_t index : snapshot.Pixels) {
    if (index >= kPalette.size()) throw std::runtime_error("a pixel lies outside the palette");
  }
  std::vector<png_color> palette;
  for (const std::uint32_t rgb : kPalette) {
    palette.push_back({static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                       static_cast<png_byte>(rgb)});
  }
  std::vector<std::uint8_t> pixels = snapshot.Pixels;
  std::vector<png_bytep> rows;
  for (int y = 0; y < snapshot.Height; ++y) {
    rows.push_back(pixels.data() + static_cast<std::size_t>(y) * snapshot.Width);
  }
  const File file(std::fopen(path.string().c_str(), "wb"));
  if (!file || !WritePngFile(file.get(), snapshot, rows.data(), palette.data()) ||
      std::fflush(file.get()) != 0) {
    throw std::runtime_error("cannot write " + path.string());
  }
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
  snapshot.Mode = snapshot.Height == kTextRows * kCellHeight ? TextMode : GraphicsMode;
  snapshot.Pixels.reserve(rgb.size() / 3);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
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
