// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The scripted runner: runs the whole program on a virtual clock, from the title on, and
// plays a script of key presses, waits and snapshots against it at the program's waits.
//
// Script lines (blank lines and `#` comments are ignored):
//   clock HH:MM:SS.cc   time of day the virtual clock starts at (first step only)
//   random STATE        every Randomize from now on sets this generator state (0..16777215)
//   press KEY ...       Esc Enter Space Backspace Tab Up Down Left Right AltQ Shift F1..F10 'c'
//   type "TEXT"         one press per character, as a person types: each once the program has
//                       read the keys before it or waits for a key (at most 10 virtual minutes)
//   idle                run until the program waits for input (at most 10 virtual minutes)
//   wait SECONDS        let that much virtual time pass
//   screen NAME         record a snapshot (NAME.png, NAME.txt and NAME.said in the output
//                       directory; NAME.said holds what the program said since the snapshot
//                       before, one sentence a line)
//   expect-exit         run until the program ends; it must end through EndProgram, status 0
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "display/display.h"
#include "runner/script.h"  // ScriptError

namespace ballistics::runner {

// What the display shows at one moment.
struct Snapshot {
  DisplayMode Mode = TextMode;
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;       // colour indices, Width * Height (Picture::Render)
  std::vector<std::string> Rows;          // the text grid: one UTF-8 row of 80 characters per row
  std::vector<std::string> Said;          // the descriptions since the snapshot before (TakeScreen)
  int At(int x, int y) const;             // colour index; throws std::out_of_range off the picture
  const std::string& Row(int row) const;  // 1-based; throws std::out_of_range
};

struct RunOptions {
  // Where `screen NAME` writes NAME.png, NAME.txt and NAME.said.
  std::optional<std::filesystem::path> OutDir;
  // Whether each `screen NAME` is also kept in Result::Screens. The command line only writes
  // them, so that its memory stays the same however many snapshots a script takes.
  bool KeepScreens = true;
  std::function<void(Display&)> OnWait;  // called at every wait of the program
  // The program to run; RunProgram when empty. Returns the exit status like RunProgram.
  std::function<int(Display&)> Program;
};

struct Result {
  int Passed = 0;
  int Failed = 0;
  std::vector<std::string> Log;             // one line per step
  std::map<std::string, Snapshot> Screens;  // every `screen NAME` taken, when kept
  bool Ended = false;                       // the program ended through EndProgram...
  int ExitStatus = -1;                      // ...with this status
  std::string Error;   // message of a DisplayError the program stopped with, if any
  double Seconds = 0;  // virtual time the run took
};

// Parses the whole script first (throws ScriptError), then runs the program against it.
Result RunScript(std::string_view script, const RunOptions& options = {});

// A script file that cannot be read: missing, not a regular file (a FIFO, a device, a folder)
// or larger than 64 MB. what() is "PATH: <reason>".
class ScriptFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text of a script file. It must be a regular file, and is checked for that before it is
// opened, and at most 64 MB. Throws ScriptFileError.
std::string ReadScriptFile(const std::filesystem::path& path);

// Writes a file named `name` in `folder` through `write`, which returns false when it fails:
// into a new file of its own (opened exclusively, never through a link), which then replaces
// the target. An existing target that is no regular file or link fails. Returns "" or what
// went wrong.
std::string ReplaceFile(const std::filesystem::path& folder, const std::string& name,
                        const std::function<bool(std::FILE*)>& write);

Snapshot TakeSnapshot(const Display& display);
// The text file of a snapshot: "mode text" or "mode graphics", then one line per row.
std::string SnapshotText(const Snapshot& snapshot);
// The said file of a snapshot: each description on a line of its own.
std::string SaidText(const Snapshot& snapshot);
// An 8-bit indexed PNG with the 16-colour palette; its pixel values are the colour numbers.
// Written as ReplaceFile writes. Throws std::runtime_error when the file cannot be written.
void WritePng(const Snapshot& snapshot, const std::filesystem::path& path);
// Pixels of a PNG as colour indices (Rows stay empty; Mode is TextMode for a 640x400
// picture, GraphicsMode otherwise). Empty when the file cannot be read or holds a colour
// outside the palette.
std::optional<Snapshot> ReadPng(const std::filesystem::path& path);

}  // namespace ballistics::runner
