// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The runner's files on Windows: the script must be a regular file of at most 64 MB, looked
// at before it is opened; each snapshot file is created anew under a name of its own
// (CREATE_NEW, never an existing file) and then moved over the target, so a link there is
// replaced rather than written through.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

// windows.h names one of its own functions ReplaceFile, as a macro.
#undef ReplaceFile

#include "runner/runner.h"

namespace ballistics::runner {

namespace {

constexpr std::uintmax_t kLargestScript = std::uintmax_t{64} << 20;
constexpr int kTemporaryNameAttempts = 100;

}  // namespace

std::string ReadScriptFile(const std::filesystem::path& path) {
  const std::string name = path.string();
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) {
    throw ScriptFileError(name + ": cannot read the script (no such file)");
  }
  if (std::filesystem::is_directory(status)) {
    throw ScriptFileError(name + ": the script is a folder, not a regular file");
  }
  if (!std::filesystem::is_regular_file(status)) {
    throw ScriptFileError(name + ": the script is a special file, not a regular file");
  }
  if (std::filesystem::file_size(path, error) > kLargestScript) {
    throw ScriptFileError(name + ": the script is larger than 64 MB");
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) throw ScriptFileError(name + ": cannot read the script");
  std::string text;
  char chunk[65536];
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(file.gcount()));
    if (text.size() > kLargestScript) {
      throw ScriptFileError(name + ": the script is larger than 64 MB");
    }
  }
  if (file.bad()) throw ScriptFileError(name + ": cannot read the script");
  return text;
}

std::string ReplaceFile(const std::filesystem::path& folder, const std::string& name,
                        const std::function<bool(std::FILE*)>& write) {
  const std::filesystem::path target = folder / name;
  const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
  std::error_code error;
  const std::filesystem::file_status existing = std::filesystem::symlink_status(target, error);
  if (!error && std::filesystem::exists(existing) && !std::filesystem::is_regular_file(existing) &&
      !std::filesystem::is_symlink(existing)) {
    return target.string() + " is " +
           (std::filesystem::is_directory(existing) ? "a folder" : "a special file") +
           ", not a regular file";
  }
  static std::mt19937_64 names{std::random_device{}()};
  std::filesystem::path temporary;
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 0; handle == INVALID_HANDLE_VALUE && attempt < kTemporaryNameAttempts;
       ++attempt) {
    temporary = dir / ("." + name + "." + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(names()) + ".tmp");
    handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
      return "cannot create a file in " + dir.string();
    }
  }
  if (handle == INVALID_HANDLE_VALUE) {
    return "cannot create a file in " + dir.string() + " (no free temporary name)";
  }
  bool written = false;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  std::FILE* file = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
  if (file != nullptr) {
    written = write(file);
    written = std::fclose(file) == 0 && written;
  } else if (fd >= 0) {
    _close(fd);
  } else {
    CloseHandle(handle);
  }
  if (!written) {
    DeleteFileW(temporary.c_str());
    return "cannot write " + target.string();
  }
  if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(temporary.c_str());
    return "cannot replace " + target.string();
  }
  return {};
}

}  // namespace ballistics::runner
