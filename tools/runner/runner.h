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
//   screen NAME         record a snapshot (NAME.png, NAME.txt, NAME.said and NAME.cues in the
//                       output directory; NAME.said holds what the program said since the
//                       snapshot before, one sentence a line, and NAME.cues the sound cues it
//                       gave meanwhile, one a line as CueLine writes them, display/spoken.h);
//                       no name twice, in any case, and none that is a device on Windows
//   expect-exit         run until the program ends; it must end through EndProgram, status 0
// A run takes at most an hour of virtual time (kRunSeconds): a script whose waits alone come
// to more is refused, and the step in progress when the hour is over fails.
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
#include "display/headless/headless_backend.h"  // HeardCue
#include "runner/script.h"                      // ScriptError

namespace ballistics::runner {

// What the display shows at one moment.
struct Snapshot {
  DisplayMode Mode = TextMode;
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;       // colour indices, Width * Height (Picture::Render)
  std::vector<std::string> Rows;          // the text grid: one UTF-8 row of 80 characters per row
  std::vector<std::string> Said;          // the descriptions since the snapshot before (TakeScreen)
  std::vector<HeardCue> Cues;             // the sound cues since the snapshot before, timed
  ScreenOutline Outline;                  // the outline of the screen at the snapshot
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
  // When set, each step's line of the log is handed to it as the step ends, instead of being
  // kept in Result::Log. It returns false when the line could not be written; the run then
  // stops, as after a failed step.
  std::function<bool(const std::string&)> OnLog;
};

struct Result {
  int Passed = 0;
  int Failed = 0;
  std::vector<std::string> Log;             // one line per step (without OnLog)
  std::map<std::string, Snapshot> Screens;  // every `screen NAME` taken, when kept
  bool Ended = false;                       // the program ended through EndProgram...
  int ExitStatus = -1;                      // ...with this status
  std::string Error;   // message of a DisplayError the program stopped with, if any
  double Seconds = 0;  // virtual time the run took
};

// Checks the whole script first (throws ScriptError), then runs the program against it,
// reading the steps as it goes.
Result RunScript(std::string_view script, const RunOptions& options = {});

// A script file that cannot be read: missing, not a regular file (a FIFO, a device, a folder)
// or larger than 64 MB. what() is "PATH: <reason>", the path as Printable shows it.
class ScriptFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text of a script file. It must be a regular file, and is checked for that before it is
// opened, and at most 64 MB. Throws ScriptFileError.
std::string ReadScriptFile(const std::filesystem::path& path);

// A path as the runner's messages show it: Printable, whole.
std::string Shown(const std::filesystem::path& path);

// A file for ReplaceFiles: its name in the folder and what writes it (false when it fails).
struct NewFile {
  std::string Name;
  std::function<bool(std::FILE*)> Write;
};

// Writes the files in `folder`, all of them or none: each into a new file of its own (opened
// exclusively, never through a link); once every one is written, they replace their targets
// one after the other with SIGINT, SIGTERM, SIGHUP and SIGPIPE held off, and should one fail
// to, the targets replaced before it get back what they held. An existing target that is no
// regular file or link fails. Returns "" or what went wrong, with the system's reason.
std::string ReplaceFiles(const std::filesystem::path& folder, const std::vector<NewFile>& files);
std::string ReplaceFile(const std::filesystem::path& folder, const std::string& name,
                        const std::function<bool(std::FILE*)>& write);

// From now on SIGINT, SIGTERM, SIGHUP and SIGPIPE first remove the new files ReplaceFiles has
// not yet put in place, then end the process as they would have (for the command line).
void RemoveNewFilesOnSignals();

// Opens what is closed of the standard input, output and error onto the null device, so that
// no file the runner opens takes their place. Returns "" or, when the standard output was
// closed, the reason it cannot be written.
std::string OpenStandardStreams();

// Makes `folder` (and the folders above it) when missing and checks that files can be made
// in it. Returns "" or what is wrong, with the system's reason.
std::string PrepareFolder(const std::filesystem::path& folder);

Snapshot TakeSnapshot(const Display& display);
// The text file of a snapshot: "mode text" or "mode graphics", then one line per row.
std::string SnapshotText(const Snapshot& snapshot);
// The said file of a snapshot: each description on a line of its own.
std::string SaidText(const Snapshot& snapshot);
// The cues file of a snapshot: each cue on a line of its own (CueLine).
std::string CuesText(const Snapshot& snapshot);
// An indexed PNG with the 16-colour palette; its pixel values are the colour numbers. False
// when it cannot be written, or the snapshot holds no picture or a colour outside the palette.
bool WritePng(const Snapshot& snapshot, std::FILE* file);
// The same, written as ReplaceFile writes. Throws std::runtime_error saying what went wrong.
void WritePng(const Snapshot& snapshot, const std::filesystem::path& path);
// Writes NAME.png, NAME.txt, NAME.said and NAME.cues of a snapshot in `folder`, as
// ReplaceFiles writes them: all four or none. Returns "" or what went wrong.
std::string WriteSnapshot(const Snapshot& snapshot, const std::filesystem::path& folder,
                          const std::string& name);
// Pixels of a PNG as colour indices (Rows stay empty; Mode is TextMode for a 640x400
// picture, GraphicsMode otherwise). Empty when the file cannot be read or holds a colour
// outside the palette.
std::optional<Snapshot> ReadPng(const std::filesystem::path& path);

}  // namespace ballistics::runner
