// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The runner's files: the script it reads and the snapshot files it writes. Both live in
// folders other people may write to (bug-report scripts run with --out into the temporary
// folder), so neither a link nor a FIFO placed there can make the runner write through it
// or wait for ever.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include "runner/runner.h"

namespace ballistics::runner {

namespace {

constexpr off_t kLargestScript = off_t{64} << 20;
constexpr int kTemporaryNameAttempts = 100;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  // Hands the descriptor on (to a FILE that closes it).
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::string Reason() { return std::strerror(errno); }

// What a file that is no regular file is, for a message.
std::string KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

std::string CheckScript(const std::string& path, const struct stat& info) {
  if (!S_ISREG(info.st_mode))
    return path + ": the script is " + KindOf(info.st_mode) + ", not a regular file";
  if (info.st_size > kLargestScript) return path + ": the script is larger than 64 MB";
  return {};
}

}  // namespace

std::string ReadScriptFile(const std::filesystem::path& path) {
  const std::string name = path.string();
  // Checked before it is opened: opening a FIFO would wait for a writer.
  struct stat info;
  if (stat(name.c_str(), &info) != 0) {
    throw ScriptFileError(name + ": cannot read the script (" + Reason() + ")");
  }
  if (std::string problem = CheckScript(name, info); !problem.empty()) {
    throw ScriptFileError(problem);
  }
  // Without waiting, should it have been swapped for something else meanwhile.
  const Descriptor file(open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.Get() < 0) throw ScriptFileError(name + ": cannot read the script (" + Reason() + ")");
  if (fstat(file.Get(), &info) != 0) {
    throw ScriptFileError(name + ": cannot read the script (" + Reason() + ")");
  }
  if (std::string problem = CheckScript(name, info); !problem.empty()) {
    throw ScriptFileError(problem);
  }
  std::string text;
  text.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t got = read(file.Get(), chunk, sizeof chunk);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw ScriptFileError(name + ": cannot read the script (" + Reason() + ")");
    }
    text.append(chunk, static_cast<std::size_t>(got));
    // It may have grown since it was looked at.
    if (text.size() > static_cast<std::size_t>(kLargestScript)) {
      throw ScriptFileError(name + ": the script is larger than 64 MB");
    }
  }
  return text;
}

std::string ReplaceFile(const std::filesystem::path& folder, const std::string& name,
                        const std::function<bool(std::FILE*)>& write) {
  const std::string target = (folder / name).string();
  const std::string folderName = folder.empty() ? "." : folder.string();
  const Descriptor dir(open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) return "cannot open the folder " + folderName + " (" + Reason() + ")";
  struct stat existing;
  if (fstatat(dir.Get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
      !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
    return target + " is " + KindOf(existing.st_mode) + ", not a regular file";
  }
  // A name of its own, created anew (never an existing file or a link), then renamed over
  // the target: a link there is replaced, not written through.
  static std::mt19937_64 names{std::random_device{}()};
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < kTemporaryNameAttempts; ++attempt) {
    temporary =
        "." + name + "." + std::to_string(getpid()) + "-" + std::to_string(names()) + ".tmp";
    fd = openat(dir.Get(), temporary.c_str(),
                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0 && errno != EEXIST) {
      return "cannot create a file in " + folderName + " (" + Reason() + ")";
    }
  }
  if (fd < 0) return "cannot create a file in " + folderName + " (no free temporary name)";
  Descriptor created(fd);
  std::FILE* file = fdopen(created.Get(), "wb");
  bool written = false;
  if (file != nullptr) {
    created.Release();
    written = write(file);
    written = std::fclose(file) == 0 && written;
  }
  if (!written) {
    unlinkat(dir.Get(), temporary.c_str(), 0);
    return "cannot write " + target;
  }
  if (renameat(dir.Get(), temporary.c_str(), dir.Get(), name.c_str()) != 0) {
    const std::string reason = Reason();
    unlinkat(dir.Get(), temporary.c_str(), 0);
    return "cannot replace " + target + " (" + reason + ")";
  }
  return {};
}

}  // namespace ballistics::runner
