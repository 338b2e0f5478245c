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
#include "support/files.h"

namespace ballistics::windows {

namespace {

// A variable that is set but empty counts as unset, so both cases fall back to the folder compiled
// in.
std::filesystem::path WindowsBuild() {
  const char* build = std::getenv("BALLISTICS_WINDOWS_BUILD");
  return build != nullptr && *build != '\0' ? std::filesystem::path(build)
                                            : std::filesystem::path(BALLISTICS_WINDOWS_BUILD);
}

// Whether the cross-built programs are 32-bit ones, from the machine field of the runner's (or
// the desktop program's) PE header: 0x14c is i386, 0x8664 x86-64.
bool ThirtyTwoBit() {
  for (const char* name : {"ballistics-run.exe", "ballistics.exe"}) {
    std::ifstream file(WindowsBuild() / name, std::ios::binary);
    unsigned char dos[0x40] = {};
    if (!file.read(reinterpret_cast<char*>(dos), sizeof dos)) continue;
    const unsigned offset = dos[0x3c] | dos[0x3d] << 8 | dos[0x3e] << 16 | dos[0x3f] << 24;
    unsigned char header[6] = {};
    if (!file.seekg(offset) || !file.read(reinterpret_cast<char*>(header), sizeof header)) continue;
    return (header[4] | header[5] << 8) == 0x14c;
  }
  return false;
}

// One prefix for each architecture: a 64-bit prefix serves the 64-bit programs, a 32-bit one
// (made by 32-bit wine) the 32-bit ones.
std::filesystem::path Prefix() {
  return std::filesystem::path(BALLISTICS_BINARY_DIR) /
         (ThirtyTwoBit() ? "windows-wine32" : "windows-wine64");
}

bool Executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

using testing::OnPath;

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

// Debian's wine: `wine` runs the 32-bit loader whenever wine32 is installed, which cannot
// start 64-bit programs in a prefix made without it; the 64-bit loader is called by its own
// name there. Elsewhere `wine64`, or `wine` alone.
const char* const kDebianLoader64 = "/usr/lib/wine/wine64";
const char* const kDebianLoader32 = "/usr/lib/wine/wine";

std::string Loader() {
  if (ThirtyTwoBit()) return "wine";
  if (OnPath("wine64")) return "wine64";
  if (Executable(kDebianLoader64)) return kDebianLoader64;
  return "wine";
}

}  // namespace

std::filesystem::path WindowsProgram(const std::string& name) { return WindowsBuild() / name; }

std::optional<std::string> MissingWine(const std::vector<std::string>& programs) {
  for (const char* tool : {"wine", "wineboot", "wineserver"}) {
    if (!OnPath(tool)) {
      return std::string(tool) + " is not installed: the Windows tests need wine (scripts/windows)";
    }
  }
  if (ThirtyTwoBit() && Executable(kDebianLoader64) && !Executable(kDebianLoader32)) {
    return std::string("32-bit wine is not installed: the 32-bit programs need wine32:i386 ") +
           "(scripts/windows installs it)";
  }
  for (const std::string& program : programs) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(WindowsProgram(program), error)) {
      return WindowsProgram(program).string() +
             " is not built: scripts/windows cross-builds the Windows programs";
    }
  }
  return std::nullopt;
}

void PrepareWine() {
  const std::filesystem::path kPrefix = Prefix();
  setenv("WINEPREFIX", kPrefix.c_str(), 1);
  setenv("WINEARCH", ThirtyTwoBit() ? "win32" : "win64", 1);
  setenv("WINEDEBUG", "-all", 1);
  // No Mono and no Gecko: nothing asks to download them, and the prefix is made faster.
  setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
  const std::filesystem::path ready = kPrefix / "ballistics-ready";
  std::error_code error;
  std::filesystem::create_directories(kPrefix.parent_path(), error);
  const FileLock lock(kPrefix.string() + ".lock");
  if (std::filesystem::exists(ready, error)) return;
  std::filesystem::remove_all(kPrefix, error);  // what a broken first attempt left
  // Wine's services keep running after wineboot; their output goes nowhere, so that the
  // pipe of the command ends with it.
  if (!desktop::RunTool(
          {"sh", "-c", "\"$0\" wineboot -i >/dev/null 2>&1 && wineserver -w", Loader()}, "", 600)) {
    throw std::runtime_error("wineboot could not make the wine prefix " + kPrefix.string());
  }
  if (!std::filesystem::exists(kPrefix / "drive_c", error)) {
    throw std::runtime_error("wineboot made no drive C: in " + kPrefix.string());
  }
  std::ofstream(ready) << "made by the Windows tests\n";
}

// Which server ends depends on WINEPREFIX, so PrepareWine comes first. The closing "true" makes
// the shell succeed even when no server runs.
void StopWine() { desktop::RunTool({"sh", "-c", "wineserver -k >/dev/null 2>&1; true"}, "", 30); }

std::vector<std::string> UnderWine(const std::string& program,
                                   const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {Loader(), WindowsProgram(program).string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

std::string WinePath(const std::filesystem::path& path) {
  // The path need not exist yet. A relative one is made absolute first: "/tmp/a" gives "Z:/tmp/a",
  // with its forward slashes kept.
  return "Z:" + std::filesystem::absolute(path).string();
}

}  // namespace ballistics::windows
