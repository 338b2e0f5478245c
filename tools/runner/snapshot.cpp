// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Snapshots of the display and their files: the picture as an indexed PNG whose pixel
// values are the colour numbers, the text grid as UTF-8 lines.
#include <png.h>

#include "display/cp866.h"
#include "display/spoken.h"
#include "png/png_writer.h"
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

std::string SaidText(const Snapshot& snapshot) {
  std::string text;
  for (const std::string& sentence : snapshot.Said) text += sentence + "\n";
  return text;
}

std::string CuesText(const Snapshot& snapshot) {
  std::string text;
  for (const HeardCue& heard : snapshot.Cues) text += CueLine(heard.At, heard.Cue) + "\n";
  return text;
}

namespace {

std::string PictureProblem(const Snapshot& snapshot) {
  if (snapshot.Width <= 0 || snapshot.Height <= 0 ||
      snapshot.Pixels.size() != static_cast<std::size_t>(snapshot.Width) * snapshot.Height) {
    return "a snapshot without a picture cannot be written";
  }
  static_assert(kPalette.size() == 16);
  std::uint8_t bits = 0;  // below 16 exactly when every index is
  for (const std::uint8_t index : snapshot.Pixels) bits |= index;
  if (bits >= kPalette.size()) return "a pixel lies outside the palette";
  return {};
}

}  // namespace

bool WritePng(const Snapshot& snapshot, std::FILE* file) {
  return PictureProblem(snapshot).empty() &&
         png::Write(file, {snapshot.Width, snapshot.Height, true, snapshot.Pixels});
}

void WritePng(const Snapshot& snapshot, const std::filesystem::path& path) {
  if (const std::string problem = PictureProblem(snapshot); !problem.empty()) {
    throw std::runtime_error(problem);
  }
  const std::string error = ReplaceFile(path.parent_path(), path.filename().string(),
                                        [&](std::FILE* file) { return WritePng(snapshot, file); });
  if (!error.empty()) throw std::runtime_error(error);
}

std::string WriteSnapshot(const Snapshot& snapshot, const std::filesystem::path& folder,
                          const std::string& name, const std::function<bool(std::FILE*)>& said,
                          const std::function<bool(std::FILE*)>& cues) {
  if (std::string problem = PictureProblem(snapshot); !problem.empty()) return problem;
  const std::string text = SnapshotText(snapshot);
  const std::string saidText = said ? std::string() : SaidText(snapshot);
  const std::string cuesText = cues ? std::string() : CuesText(snapshot);
  const auto writes = [](const std::string& bytes) {
    return [&bytes](std::FILE* file) {
      return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    };
  };
  return ReplaceFiles(folder,
                      {{name + ".png", [&](std::FILE* file) { return WritePng(snapshot, file); }},
                       {name + ".txt", writes(text)},
                       {name + ".said", said ? said : writes(saidText)},
                       {name + ".cues", cues ? cues : writes(cuesText)}});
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
