// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The scripted runner's files on each system (files_posix.cpp, files_windows.cpp): the script
// read safely, the snapshots written all or nothing, the folder a run holds, paths and texts.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace ballistics::runner {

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

}  // namespace ballistics::runner
