// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
#include "windows/wine.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "desktop/desktop_session.h"

namespace ballistics::windows {

namespace {

// A variable that is set but empty counts as unset, so both cases fall back to the folder compiled
// in.
std::filesystem::path WindowsBuild() {
  const char* build = std::getenv("BALLISTICS_WINDOWS_BUILD");
  return build != nullptr && *build != '\0' ? std::filesystem::path(build)
                                            : std::filesystem::path(BALLISTICS_WINDOWS_BUILD);
}

const std::filesystem::path kPrefix = std::filesystem::path(BALLISTICS_BINARY_DIR) / "windows-wine";

bool OnPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    // Empty entries of PATH, as in "/usr/bin::/bin", are passed over rather than tried as the root
    // folder.
    if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Holds an exclusive lock on a file for as long as it lives.
class FileLock {
 public:
  // Waits in flock until the other holder is done. O_CLOEXEC matters because the lock belongs to
  // the open file: wine's services outlive the command that starts them, and one that inherited
  // the descriptor would keep the lock held.
  explicit FileLock(const std::filesystem::path& path)
      : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ < 0 || flock(fd_, LOCK_EX) != 0) {
      throw std::runtime_error("cannot lock " + path.string());
    }
  }
  // Closing the descriptor gives up the lock; the lock file itself stays on disk.
  ~FileLock() { close(fd_); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

}  // namespace

std::filesystem::path WindowsProgram(const std::string& name) { return WindowsBuild() / name; }

std::optional<std::string> MissingWine(const std::vector<std::string>& programs) {
  for (const char* tool : {"wine", "wineboot", "wineserver"}) {
    if (!OnPath(tool)) {
      return std::string(tool) + " is not installed: the Windows tests need wine (scripts/windows)";
    }
  }
  for (const std::string& program : programs) {
    // With an error code, a path that cannot be examined counts as not built instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(WindowsProgram(program), error)) {
      return WindowsProgram(program).string() +
             " is not built: scripts/windows cross-builds the Windows programs";
    }
  }
  return std::nullopt;
}

void PrepareWine() {
  // The environment is set before the early return below, since each process needs it even when
  // another one made the prefix.
  setenv("WINEPREFIX", kPrefix.c_str(), 1);
  setenv("WINEARCH", "win64", 1);
  setenv("WINEDEBUG", "-all", 1);
  // No Mono and no Gecko: nothing asks to download them, and the prefix is made faster.
  setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
  const std::filesystem::path ready = kPrefix / "ballistics-ready";
  std::error_code error;
  // The lock file lies beside the prefix, not in it, where remove_all would delete it; so the
  // parent folder must exist first.
  std::filesystem::create_directories(kPrefix.parent_path(), error);
  const FileLock lock(kPrefix.string() + ".lock");
  // Looked up under the lock: a process that waited finds the first one's marker and does not make
  // the prefix again.
  if (std::filesystem::exists(ready, error)) return;
  std::filesystem::remove_all(kPrefix, error);  // what a broken first attempt left
  // Wine's services keep running after wineboot; their output goes nowhere, so that the
  // pipe of the command ends with it.
  if (!desktop::RunTool({"sh", "-c", "wineboot -i >/dev/null 2>&1 && wineserver -w"}, "", 600)) {
    throw std::runtime_error("wineboot could not make the wine prefix " + kPrefix.string());
  }
  if (!std::filesystem::exists(kPrefix / "drive_c", error)) {
    throw std::runtime_error("wineboot made no drive C: in " + kPrefix.string());
  }
  // Written last, after both checks, so a prefix without the marker is one whose making did not
  // finish.
  std::ofstream(ready) << "made by the Windows tests\n";
}

// Which server ends depends on WINEPREFIX, so PrepareWine comes first. The closing "true" makes
// the shell succeed even when no server runs.
void StopWine() { desktop::RunTool({"sh", "-c", "wineserver -k >/dev/null 2>&1; true"}, "", 30); }

std::vector<std::string> UnderWine(const std::string& program,
                                   const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {"wine", WindowsProgram(program).string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

std::string WinePath(const std::filesystem::path& path) {
  // The path need not exist yet. A relative one is made absolute first: "/tmp/a" gives "Z:/tmp/a",
  // with its forward slashes kept.
  return "Z:" + std::filesystem::absolute(path).string();
}

}  // namespace ballistics::windows
