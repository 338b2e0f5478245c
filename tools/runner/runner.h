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

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/display.h"
#include "runner/script.h"    // ScriptError
#include "runner/snapshot.h"  // Snapshot

namespace ballistics::runner {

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

}  // namespace ballistics::runner
