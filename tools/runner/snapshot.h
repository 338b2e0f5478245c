// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the scripted runner records at a `screen NAME` step: the snapshot of the display, the
// texts of its files and the four files written together.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/headless/headless_backend.h"  // HeardCue

namespace ballistics::runner {

// What the display shows at one moment.
struct Snapshot {
  DisplayMode Mode = TextMode;
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;  // colour indices, Width * Height (Picture::Render)
  std::vector<std::string> Rows;     // the text grid: one UTF-8 row of 80 characters per row
  std::vector<std::string> Said;     // the descriptions since the snapshot before (TakeScreen)
  std::vector<HeardCue> Cues;        // the sound cues since the snapshot before, timed
  ScreenOutline Outline;             // the outline of the screen at the snapshot
  std::vector<ballistics::Said> SaidKinds;  // what each of Said is to what came before it
  int At(int x, int y) const;             // colour index; throws std::out_of_range off the picture
  const std::string& Row(int row) const;  // 1-based; throws std::out_of_range
};

Snapshot TakeSnapshot(const Display& display);
// The text file of a snapshot: "mode text" or "mode graphics", then one line per row.
std::string SnapshotText(const Snapshot& snapshot);
// The said file of a snapshot: each description on a line of its own.
std::string SaidText(const Snapshot& snapshot);
// The cues file of a snapshot: each cue on a line of its own (CueLine).
std::string CuesText(const Snapshot& snapshot);
// Writes NAME.png, NAME.txt, NAME.said and NAME.cues of a snapshot in `folder`, as
// ReplaceFiles writes them: all four or none; NAME.said through `said` and NAME.cues through
// `cues` when given, else from snapshot.Said and snapshot.Cues. Returns "" or what went wrong.
std::string WriteSnapshot(const Snapshot& snapshot, const std::filesystem::path& folder,
                          const std::string& name, const std::function<bool(std::FILE*)>& said = {},
                          const std::function<bool(std::FILE*)>& cues = {});
}  // namespace ballistics::runner
