// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The runner's files on Windows: the script must be a regular file of at most 64 MB, looked
// at before it is opened; each snapshot file is created anew under a name of its own
// (CREATE_NEW, never an existing file) and then moved over the target, so a link there is
// replaced rather than written through. Ctrl+C, Ctrl+Break and closing the console remove the
// new files not yet in place, as the signals do on other systems.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

// windows.h names one of its own functions ReplaceFile, as a macro.
#undef ReplaceFile

#include "runner/files.h"

namespace ballistics::runner {

namespace {

constexpr std::uintmax_t kLargestScript = std::uintmax_t{64} << 20;
constexpr int kTemporaryNameAttempts = 100;

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

// The system's words for an error, on one line, in the user's language: taken as UTF-16, so
// that no code page of the console or of the system stands between them and the log.
std::string Reason(DWORD error = GetLastError()) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = length > 0 ? Utf8(std::wstring_view(text, length)) : std::string();
  if (text != nullptr) LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.')) {
    reason.pop_back();
  }
  return reason.empty() ? "error " + std::to_string(error) : reason;
}

}  // namespace

std::string PathText(const std::filesystem::path& path) { return Utf8(path.native()); }

namespace {

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE Get() const { return handle_; }
  HANDLE Release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

 private:
  HANDLE handle_;
};

// The new files ReplaceFiles has made and not yet put in place or removed. The console's
// handler runs on a thread of its own: the lock keeps it from a file being made or moved.
std::mutex newFilesLock;
std::vector<std::filesystem::path> newFiles;

void Forget(const std::filesystem::path& path) {
  for (std::size_t i = 0; i < newFiles.size(); ++i) {
    if (newFiles[i] == path) {
      newFiles.erase(newFiles.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

BOOL WINAPI RemoveNewFilesAndEnd(DWORD) {
  // Held until the process ends: nothing is made or moved after this.
  newFilesLock.lock();
  for (const std::filesystem::path& path : newFiles) DeleteFileW(path.c_str());
  return FALSE;  // the system's own handler ends the process
}

// One new file of ReplaceFiles, removed again unless it was put in place.
class NewFileInFolder {
 public:
  NewFileInFolder(const std::filesystem::path& folder, const std::string& name) {
    static std::mt19937_64 names{std::random_device{}()};
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
      const std::filesystem::path temporary =
          folder / ("." + name + "." + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(names()) + ".tmp");
      const std::lock_guard<std::mutex> held(newFilesLock);
      // Shared for deletion, so that the console's handler can remove it while it is open.
      handle_ = CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle_ != INVALID_HANDLE_VALUE) {
        path_ = temporary;
        newFiles.push_back(temporary);
        return;
      }
      if (GetLastError() != ERROR_FILE_EXISTS) {
        error_ = Reason();
        return;
      }
    }
    error_ = "no free temporary name";
  }
  ~NewFileInFolder() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    if (!path_.empty()) {
      const std::lock_guard<std::mutex> held(newFilesLock);
      DeleteFileW(path_.c_str());
      Forget(path_);
    }
  }
  NewFileInFolder(const NewFileInFolder&) = delete;
  NewFileInFolder& operator=(const NewFileInFolder&) = delete;

  const std::string& Error() const { return error_; }  // "" once made
  const std::filesystem::path& Path() const { return path_; }

  // Writes it through `write`; "" or the reason it failed.
  std::string Write(const std::function<bool(std::FILE*)>& write) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle_), _O_WRONLY | _O_BINARY);
    if (fd < 0) return Reason();
    handle_ = INVALID_HANDLE_VALUE;  // the descriptor closes it
    std::FILE* file = _fdopen(fd, "wb");
    if (file == nullptr) {
      _close(fd);
      return Reason();
    }
    errno = 0;
    SetLastError(0);
    bool written = write(file);
    const DWORD error = GetLastError();
    const int cError = errno;
    written = std::fclose(file) == 0 && written;
    if (written) return {};
    if (error != 0) return Reason(error);
    return cError != 0 ? std::string(std::strerror(cError)) : std::string("write error");
  }

  // It has been put in place (the lock is held).
  void Placed() {
    Forget(path_);
    path_.clear();
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::filesystem::path path_;
  std::string error_;
};

}  // namespace

std::string ReadScriptFile(const std::filesystem::path& path) {
  const std::string shown = Shown(path);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    throw ScriptFileError(shown + ": cannot read the script (" + Reason() + ")");
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    throw ScriptFileError(shown + ": the script is a folder, not a regular file");
  }
  // Looked at before it is read: reading a pipe or a device could wait for ever.
  const Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.Get() == INVALID_HANDLE_VALUE) {
    throw ScriptFileError(shown + ": cannot read the script (" + Reason() + ")");
  }
  if (GetFileType(file.Get()) != FILE_TYPE_DISK) {
    throw ScriptFileError(shown + ": the script is a special file, not a regular file");
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size)) {
    throw ScriptFileError(shown + ": cannot read the script (" + Reason() + ")");
  }
  if (static_cast<std::uintmax_t>(size.QuadPart) > kLargestScript) {
    throw ScriptFileError(shown + ": the script is larger than 64 MB");
  }
  std::string text;
  text.reserve(static_cast<std::size_t>(size.QuadPart));
  char chunk[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.Get(), chunk, sizeof chunk, &got, nullptr)) {
      throw ScriptFileError(shown + ": cannot read the script (" + Reason() + ")");
    }
    if (got == 0) break;
    text.append(chunk, got);
    if (text.size() > kLargestScript) {
      throw ScriptFileError(shown + ": the script is larger than 64 MB");
    }
  }
  return text;
}

std::string ReplaceFiles(const std::filesystem::path& folder, const std::vector<NewFile>& files) {
  const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
  for (const NewFile& file : files) {
    const std::filesystem::path target = folder / file.Name;
    std::error_code error;
    const std::filesystem::file_status existing = std::filesystem::symlink_status(target, error);
    if (!error && std::filesystem::exists(existing) &&
        !std::filesystem::is_regular_file(existing) && !std::filesystem::is_symlink(existing)) {
      return Shown(target) + " is " +
             (std::filesystem::is_directory(existing) ? "a folder" : "a special file") +
             ", not a regular file";
    }
  }
  // Every file written before any is put in place: a full disk or Ctrl+C meanwhile leaves the
  // targets as they were.
  std::vector<std::unique_ptr<NewFileInFolder>> made;
  for (const NewFile& file : files) {
    made.push_back(std::make_unique<NewFileInFolder>(dir, file.Name));
    if (!made.back()->Error().empty()) {
      return "cannot create a file in " + Shown(dir) + " (" + made.back()->Error() + ")";
    }
    if (const std::string error = made.back()->Write(file.Write); !error.empty()) {
      return "cannot write " + Shown(folder / file.Name) + " (" + error + ")";
    }
  }
  // Moved over their targets; with more than one, each target is first moved aside, so that it
  // can be put back should a later move fail.
  const std::lock_guard<std::mutex> held(newFilesLock);
  const bool several = files.size() > 1;
  std::vector<std::filesystem::path> asides(files.size());
  const auto putBack = [&](std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const std::filesystem::path target = folder / files[i].Name;
      if (!asides[i].empty()) {
        MoveFileExW(asides[i].c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
      } else {
        DeleteFileW(target.c_str());
      }
    }
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::filesystem::path target = folder / files[i].Name;
    if (several) {
      std::filesystem::path aside = made[i]->Path();
      aside += ".old";
      if (MoveFileExW(target.c_str(), aside.c_str(), 0)) {
        asides[i] = aside;
      } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
        const std::string reason = Reason();
        putBack(i);
        return "cannot replace " + Shown(target) + " (" + reason + ")";
      }
    }
    if (!MoveFileExW(made[i]->Path().c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      const std::string reason = Reason();
      if (!asides[i].empty()) MoveFileExW(asides[i].c_str(), target.c_str(), 0);
      putBack(i);
      return "cannot replace " + Shown(target) + " (" + reason + ")";
    }
    made[i]->Placed();
  }
  for (const std::filesystem::path& aside : asides) {
    if (!aside.empty()) DeleteFileW(aside.c_str());
  }
  return {};
}

std::string ReplaceFile(const std::filesystem::path& folder, const std::string& name,
                        const std::function<bool(std::FILE*)>& write) {
  return ReplaceFiles(folder, {{name, write}});
}

void RemoveNewFilesOnSignals() { SetConsoleCtrlHandler(RemoveNewFilesAndEnd, TRUE); }

bool RunIsAlive(unsigned long process) {
  if (process == 0 || process > std::numeric_limits<DWORD>::max()) return false;
  const HANDLE handle =
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
  if (handle == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;  // another user's
  DWORD status = 0;
  const bool alive = GetExitCodeProcess(handle, &status) && status == STILL_ACTIVE;
  CloseHandle(handle);
  return alive;
}

// A closed standard output shows when the log is written: the write fails and says why.
std::string OpenStandardStreams() { return {}; }

std::FILE* OpenScratchFile(const std::filesystem::path& folder, std::string& error) {
  static std::mt19937_64 names{std::random_device{}()};
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const std::filesystem::path temporary =
        folder /
        (".said." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(names()) + ".tmp");
    // Removed by the system once closed, however the process ends.
    const HANDLE handle =
        CreateFileW(temporary.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      error = Reason();
      return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
    if (fd < 0) {
      error = Reason();
      CloseHandle(handle);
      return nullptr;
    }
    std::FILE* file = _fdopen(fd, "w+b");
    if (file == nullptr) {
      error = Reason();
      _close(fd);
    }
    return file;
  }
  error = "no free temporary name";
  return nullptr;
}

std::string ErrorText(const std::error_code& error) {
  return error.category() == std::system_category() ? Reason(static_cast<DWORD>(error.value()))
                                                    : error.message();
}

std::vector<std::filesystem::path> Arguments(int, char**) {
  // The command line as the system holds it, in UTF-16: the arguments main is given are in the
  // system's code page, which has no letters for most names outside its language.
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::filesystem::path> arguments;
  for (int i = 1; words != nullptr && i < count; ++i)
    arguments.emplace_back(std::wstring(words[i]));
  if (words != nullptr) LocalFree(words);
  return arguments;
}

bool WriteText(std::FILE* stream, const std::string& utf8) {
  // A console is written in UTF-16, which it shows whatever its code page; a file or a pipe
  // gets the UTF-8 itself.
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
    return std::fputs(utf8.c_str(), stream) >= 0 && std::fflush(stream) == 0;
  }
  if (std::fflush(stream) != 0) return false;
  const std::wstring wide = Wide(utf8);
  for (std::size_t done = 0; done < wide.size();) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 16384));
    if (!WriteConsoleW(handle, wide.data() + done, chunk, &written, nullptr) || written == 0) {
      errno = EIO;
      return false;
    }
    done += written;
  }
  return true;
}

std::string HoldFolder(const std::filesystem::path& folder) {
  // A file of the folder that no other process may open while this one lives, removed by the
  // system when it ends, however it ends.
  const std::filesystem::path lock = folder / ".ballistics-run.lock";
  const HANDLE handle =
      CreateFileW(lock.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Being removed as the run before ends is being held still.
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) return AnotherRun(folder);
    return "cannot hold the folder " + Shown(folder) + " (" + Reason(error) + ")";
  }
  return {};  // left open until the process ends
}

std::string PrepareFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    const std::string reason =
        attributes != INVALID_FILE_ATTRIBUTES ? Reason(ERROR_DIRECTORY) : Reason();
    return "cannot use the folder " + Shown(folder) + " (" + reason + ")";
  }
  const NewFileInFolder probe(folder, "probe");
  if (!probe.Error().empty()) {
    return "cannot create a file in " + Shown(folder) + " (" + probe.Error() + ")";
  }
  return {};
}

}  // namespace ballistics::runner
