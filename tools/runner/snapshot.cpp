// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Snapshots of the display and their files: the picture as an indexed PNG (snapshot_png.cpp),
// the text grid as UTF-8 lines.
#include "runner/snapshot.h"

#include <stdexcept>

#include "display/cp866.h"
#include "display/spoken.h"
#include "runner/files.h"
#include "runner/snapshot_png.h"

namespace ballistics::runner {

// Copies what a Display shows at one moment into a Snapshot and turns that into four files.
// TakeSnapshot fills the mode, size, pixels and text rows but leaves Said and Cues empty, so a
// caller sets them before WriteSnapshot or passes writers of its own. WriteSnapshot first refuses
// a picture that cannot become a PNG, then builds the texts and hands all the files to
// ReplaceFiles in one call.
int Snapshot::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) {
    throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") lies off the picture");
  }
  // Pixels lie row after row: on a picture 640 wide, (3, 2) is index 2 * 640 + 3 = 1283. The check
  // above uses Width and Height alone, so Pixels must hold Width * Height entries.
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

std::string WriteSnapshot(const Snapshot& snapshot, const std::filesystem::path& folder,
                          const std::string& name, const std::function<bool(std::FILE*)>& said,
                          const std::function<bool(std::FILE*)>& cues) {
  if (std::string problem = PngProblem(snapshot); !problem.empty()) return problem;
  const std::string text = SnapshotText(snapshot);
  // The text is built only when it will be written; a given writer leaves it empty and unused.
  const std::string saidText = said ? std::string() : SaidText(snapshot);
  const std::string cuesText = cues ? std::string() : CuesText(snapshot);
  const auto writes = [](const std::string& bytes) {
    // The writer keeps a reference, so the strings it is given must be named locals that live
    // until ReplaceFiles returns.
    return [&bytes](std::FILE* file) {
      // A short write reports failure; an empty text writes 0 of 0 bytes and succeeds.
      return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    };
  };
  return ReplaceFiles(folder,
                      {{name + ".png", [&](std::FILE* file) { return WritePng(snapshot, file); }},
                       {name + ".txt", writes(text)},
                       {name + ".said", said ? said : writes(saidText)},
                       {name + ".cues", cues ? cues : writes(cuesText)}});
}

}  // namespace ballistics::runner
