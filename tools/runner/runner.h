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
// to more is refused, and the step in progress when the hour is over fails. Waits count
// exactly, in nanoseconds, each from when the step before it ended (a wait when it was due),
// so that a script of waits the check lets through plays to its end.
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
#include <system_error>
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
  std::vector<std::uint8_t> Pixels;  // colour indices, Width * Height (Picture::Render)
  std::vector<std::string> Rows;     // the text grid: one UTF-8 row of 80 characters per row
  std::vector<std::string> Said;     // the descriptions since the snapshot before (TakeScreen)
  std::vector<HeardCue> Cues;        // the sound cues since the snapshot before, timed
  ScreenOutline Outline;             // the outline of the screen at the snapshot
  std::vector<ballistics::Said> SaidKinds;  // what each of Said is to what came before it
  int At(int x, int y) const;             // colour index; throws std::out_of_range off the picture
  const std::string& Row(int row) const;  // 1-based; throws std::out_of_range
};

struct RunOptions {
  // Where `screen NAME` writes NAME.png, NAME.txt and NAME.said.
  std::optional<std::filesystem::path> OutDir;
  // Whether each `screen NAME` is also kept in Result::Screens. The command line only writes
  // them, so that its memory stays the same however many snapshots a script takes; what is
  // said until the next snapshot then waits in a file of the out folder, not in memory (and
  // without an out folder is not kept at all).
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
// A path's name as UTF-8 (on Windows, from its UTF-16; elsewhere its bytes as they are).
std::string PathText(const std::filesystem::path& path);
// The system's words for an error, as UTF-8.
std::string ErrorText(const std::error_code& error);

// The program's arguments (without its own name), as paths: on Windows taken from the command
// line in UTF-16, so that names in any language arrive whole.
std::vector<std::filesystem::path> Arguments(int argc, char** argv);
// Writes UTF-8 text to a stream and flushes it; false (errno saying why, when it can) when it
// cannot. On Windows a console is written in UTF-16, so that it shows every letter whatever
// its code page; a file or pipe gets the UTF-8 as it is.
bool WriteText(std::FILE* stream, const std::string& utf8);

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

// A file in `folder` to write and read back, which leaves no name behind however the run ends
// (for what is said between two snapshots). nullptr, and `error` says why, when it cannot be.
std::FILE* OpenScratchFile(const std::filesystem::path& folder, std::string& error);

// From now on the signals that end a process from outside (SIGINT, SIGTERM, SIGHUP, SIGPIPE,
// SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM and the other timers' and limits') first remove the new
// files ReplaceFiles has not yet put in place, then end the process as they would have; past a
// file size limit a write fails instead of the process ending (for the command line).
void RemoveNewFilesOnSignals();

// The process a temporary file of ReplaceFiles or OpenScratchFile was made by, from its name;
// nothing for a name of another kind.
std::optional<unsigned long> TemporaryFileRun(std::string_view name);
// Whether that process is still running (one of another user counts as running).
bool RunIsAlive(unsigned long process);
// Removes the temporary files runs that have ended (a SIGKILL, a power cut) left in `folder`;
// for a folder this run holds. Returns how many.
int RemoveFilesOfEndedRuns(const std::filesystem::path& folder);

// Opens what is closed of the standard input, output and error onto the null device, so that
// no file the runner opens takes their place. Returns "" or, when the standard output was
// closed, the reason it cannot be written.
std::string OpenStandardStreams();

// Makes `folder` (and the folders above it) when missing and checks that files can be made
// in it. Returns "" or what is wrong, with the system's reason.
std::string PrepareFolder(const std::filesystem::path& folder);

// Holds `folder` for this run until the process ends, so that two runs never mix their
// snapshots' files in one folder. Returns "" or, when another run holds it, AnotherRun's
// words, or what else is wrong. A file system without locks is written without one.
std::string HoldFolder(const std::filesystem::path& folder);
std::string AnotherRun(const std::filesystem::path& folder);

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
// ReplaceFiles writes them: all four or none; NAME.said through `said` and NAME.cues through
// `cues` when given, else from snapshot.Said and snapshot.Cues. Returns "" or what went wrong.
std::string WriteSnapshot(const Snapshot& snapshot, const std::filesystem::path& folder,
                          const std::string& name, const std::function<bool(std::FILE*)>& said = {},
                          const std::function<bool(std::FILE*)>& cues = {});
// Pixels of a PNG as colour indices (Rows stay empty; Mode is TextMode for a 640x400
// picture, GraphicsMode otherwise). Empty when the file cannot be read or holds a colour
// outside the palette.
std::optional<Snapshot> ReadPng(const std::filesystem::path& path);

}  // namespace ballistics::runner
