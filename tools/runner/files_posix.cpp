// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The runner's files: the script it reads and the snapshot files it writes. Both live in
// folders other people may write to (bug-report scripts run with --out into the temporary
// folder), so neither a link nor a FIFO placed there can make the runner write through it
// or wait for ever.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <utility>

#include "runner/files.h"
#include "runner/script.h"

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

std::string Reason(int error = errno) { return std::strerror(error); }

// What a file that is no regular file is, for a message.
std::string KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

std::string CheckScriptFile(const std::string& shown, const struct stat& info) {
  if (!S_ISREG(info.st_mode))
    return shown + ": the script is " + KindOf(info.st_mode) + ", not a regular file";
  if (info.st_size > kLargestScript) return shown + ": the script is larger than 64 MB";
  return {};
}

}  // namespace

std::string ReadScriptFile(const std::filesystem::path& path) {
  const std::string name = path.string();
  const std::string shown = Shown(path);
  // Checked before it is opened: opening a FIFO would wait for a writer.
  struct stat info;
  if (stat(name.c_str(), &info) != 0) {
    throw ScriptFileError(shown + ": cannot read the script (" + Reason() + ")");
  }
  if (std::string problem = CheckScriptFile(shown, info); !problem.empty()) {
    throw ScriptFileError(problem);
  }
  // Without waiting, should it have been swapped for something else meanwhile.
  const Descriptor file(open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.Get() < 0) throw ScriptFileError(shown + ": cannot read the script (" + Reason() + ")");
  if (fstat(file.Get(), &info) != 0) {
    throw ScriptFileError(shown + ": cannot read the script (" + Reason() + ")");
  }
  if (std::string problem = CheckScriptFile(shown, info); !problem.empty()) {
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
      throw ScriptFileError(shown + ": cannot read the script (" + Reason() + ")");
    }
    text.append(chunk, static_cast<std::size_t>(got));
    // It may have grown since it was looked at.
    if (text.size() > static_cast<std::size_t>(kLargestScript)) {
      throw ScriptFileError(shown + ": the script is larger than 64 MB");
    }
  }
  return text;
}

namespace {

// The new files ReplaceFiles has made and not yet put in place or removed, for the signal
// handler. A slot is filled and emptied only while the signals are held off, so the handler
// never sees one half written.
struct NewFileSlot {
  volatile std::sig_atomic_t Used = 0;
  int Folder = -1;
  char Name[192] = {};
};
NewFileSlot newFiles[4];

// The signals that end a program from outside unless it catches them. A file size limit is
// not among them: its signal is ignored, so that the write fails and says why.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGPIPE, SIGQUIT, SIGUSR1,
                                  SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL};

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}

// Holds the ending signals off while it lives.
class SignalsHeld {
 public:
  SignalsHeld() {
    const sigset_t set = EndingSignals();
    pthread_sigmask(SIG_BLOCK, &set, &before_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

extern "C" void RemoveNewFilesAndEnd(int signal) {
  const int saved = errno;
  for (NewFileSlot& slot : newFiles) {
    if (slot.Used) unlinkat(slot.Folder, slot.Name, 0);
  }
  // Ended as the signal ends a program that does not catch it; the signal is held off until
  // the handler returns.
  std::signal(signal, SIG_DFL);
  raise(signal);
  errno = saved;
}

// One new file of ReplaceFiles: made under a name of its own, exclusively (never an existing
// file or a link), and removed again unless it was put in place.
class NewFileInFolder {
 public:
  NewFileInFolder(int folder, const std::string& name, int access = O_WRONLY) : folder_(folder) {
    static std::mt19937_64 names{std::random_device{}()};
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
      const std::string temporary =
          "." + name + "." + std::to_string(getpid()) + "-" + std::to_string(names()) + ".tmp";
      const SignalsHeld held;
      fd_ = openat(folder, temporary.c_str(),
                   access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
      if (fd_ >= 0) {
        name_ = temporary;
        for (NewFileSlot& free : newFiles) {
          if (free.Used) continue;
          slot_ = &free;
          free.Folder = folder;
          std::memcpy(free.Name, temporary.c_str(),
                      std::min(temporary.size() + 1, sizeof free.Name));
          free.Name[sizeof free.Name - 1] = '\0';
          free.Used = 1;
          break;
        }
        return;
      }
      if (errno != EEXIST) {
        error_ = errno;
        return;
      }
    }
    error_ = EEXIST;
  }
  ~NewFileInFolder() {
    if (fd_ >= 0) close(fd_);
    if (!name_.empty()) {
      const SignalsHeld held;
      unlinkat(folder_, name_.c_str(), 0);
      Forget();
    }
  }
  NewFileInFolder(const NewFileInFolder&) = delete;
  NewFileInFolder& operator=(const NewFileInFolder&) = delete;

  int Error() const { return error_; }  // 0 once made
  const std::string& Name() const { return name_; }

  // Writes it through `write`; 0 or the reason it failed.
  int Write(const std::function<bool(std::FILE*)>& write) {
    errno = 0;
    std::FILE* file = fdopen(fd_, "wb");
    if (file == nullptr) return errno != 0 ? errno : EIO;
    fd_ = -1;
    bool written = write(file);
    int error = written ? 0 : errno;
    if (std::fclose(file) != 0 && written) {
      written = false;
      error = errno;
    }
    if (written) return 0;
    return error != 0 ? error : EIO;
  }

  // It has been put in place (the signals are held off).
  void Placed() {
    name_.clear();
    Forget();
  }

  // Removes its name and hands over the open file, which then goes away once it is closed,
  // however the process ends.
  int Unnamed() {
    {
      const SignalsHeld held;
      unlinkat(folder_, name_.c_str(), 0);
      Forget();
    }
    name_.clear();
    return std::exchange(fd_, -1);
  }

 private:
  void Forget() {
    if (slot_ != nullptr) slot_->Used = 0;
    slot_ = nullptr;
  }

  int folder_;
  int fd_ = -1;
  int error_ = 0;
  std::string name_;
  NewFileSlot* slot_ = nullptr;
};

// Swaps two names of the folder in one step; -1 with errno ENOSYS where the system cannot.
int TradePlaces(int folder, const char* from, const char* to) {
#ifdef RENAME_EXCHANGE
  return renameat2(folder, from, folder, to, RENAME_EXCHANGE);
#else
  static_cast<void>(folder), static_cast<void>(from), static_cast<void>(to);
  errno = ENOSYS;
  return -1;
#endif
}

}  // namespace

std::string ReplaceFiles(const std::filesystem::path& folder, const std::vector<NewFile>& files) {
  const std::string folderName = folder.empty() ? "." : folder.string();
  const Descriptor dir(open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) return "cannot open the folder " + Shown(folderName) + " (" + Reason() + ")";
  if (files.size() > std::size(newFiles)) return "too many files at once";
  for (const NewFile& file : files) {
    struct stat existing;
    if (fstatat(dir.Get(), file.Name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
      return Shown(folder / file.Name) + " is " + KindOf(existing.st_mode) + ", not a regular file";
    }
  }
  // Every file written before any is put in place: a full disk or a signal meanwhile leaves
  // the targets as they were.
  std::vector<std::unique_ptr<NewFileInFolder>> made;
  for (const NewFile& file : files) {
    made.push_back(std::make_unique<NewFileInFolder>(dir.Get(), file.Name));
    if (const int error = made.back()->Error(); error != 0) {
      return "cannot create a file in " + Shown(folderName) + " (" +
             (error == EEXIST ? std::string("no free temporary name") : Reason(error)) + ")";
    }
    if (const int error = made.back()->Write(file.Write); error != 0) {
      return "cannot write " + Shown(folder / file.Name) + " (" + Reason(error) + ")";
    }
  }
  // Renamed over their targets (a link there is replaced, not written through). With more
  // than one, each new file trades places with its target, so that the old file can be put
  // back should a later one fail, and goes away under the new file's temporary name; where the
  // file system cannot trade places, the target is first moved aside instead.
  const SignalsHeld held;
  const bool pair = files.size() > 1;
  enum class Undo { Remove, TradeBack, PutBack };
  std::vector<Undo> undo(files.size(), Undo::Remove);
  std::vector<std::string> asides(files.size());
  const auto putBack = [&](std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const char* name = files[i].Name.c_str();
      switch (undo[i]) {
        case Undo::TradeBack:  // the new file is removed under its temporary name
          TradePlaces(dir.Get(), made[i]->Name().c_str(), name);
          break;
        case Undo::PutBack:
          renameat(dir.Get(), asides[i].c_str(), dir.Get(), name);
          break;
        case Undo::Remove:
          unlinkat(dir.Get(), name, 0);
          break;
      }
    }
  };
  const auto failed = [&](std::size_t i) {
    const std::string reason = Reason();
    putBack(i);
    return "cannot replace " + Shown(folder / files[i].Name) + " (" + reason + ")";
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& name = files[i].Name;
    bool aside = false;
    if (pair) {
      if (TradePlaces(dir.Get(), made[i]->Name().c_str(), name.c_str()) == 0) {
        undo[i] = Undo::TradeBack;
        continue;
      }
      // No target yet (a plain rename puts the file in place), or no trading on this file system.
      if (errno != ENOENT && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return failed(i);
      }
      aside = errno != ENOENT;
    }
    if (aside) {
      const std::string asideName = made[i]->Name() + ".old";
      if (renameat(dir.Get(), name.c_str(), dir.Get(), asideName.c_str()) == 0) {
        asides[i] = asideName;
        undo[i] = Undo::PutBack;
      } else if (errno != ENOENT) {
        return failed(i);
      }
    }
    if (renameat(dir.Get(), made[i]->Name().c_str(), dir.Get(), name.c_str()) != 0) {
      const std::string reason = Reason();
      if (undo[i] == Undo::PutBack) {
        renameat(dir.Get(), asides[i].c_str(), dir.Get(), name.c_str());
      }
      putBack(i);
      return "cannot replace " + Shown(folder / name) + " (" + reason + ")";
    }
    made[i]->Placed();
  }
  for (const std::string& asideName : asides) {
    if (!asideName.empty()) unlinkat(dir.Get(), asideName.c_str(), 0);
  }
  return {};
}

std::string ReplaceFile(const std::filesystem::path& folder, const std::string& name,
                        const std::function<bool(std::FILE*)>& write) {
  return ReplaceFiles(folder, {{name, write}});
}

void RemoveNewFilesOnSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveNewFilesAndEnd;
  action.sa_mask = EndingSignals();
  for (const int signal : kEndingSignals) sigaction(signal, &action, nullptr);
  // Past a file size limit a write fails with EFBIG, and the step with it, instead of the
  // process ending mid-snapshot.
  std::signal(SIGXFSZ, SIG_IGN);
}

bool RunIsAlive(unsigned long process) {
  if (process == 0 || process > static_cast<unsigned long>(std::numeric_limits<pid_t>::max())) {
    return false;
  }
  return kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
}

std::string OpenStandardStreams() {
  std::string closed;
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == 1) closed = Reason();
    // open takes the lowest free descriptor: this one, the ones below being open.
    const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null != fd && null >= 0) close(null);
  }
  return closed;
}

std::FILE* OpenScratchFile(const std::filesystem::path& folder, std::string& error) {
  const Descriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) {
    error = Reason();
    return nullptr;
  }
  NewFileInFolder made(dir.Get(), "said", O_RDWR);
  if (made.Error() != 0) {
    error = made.Error() == EEXIST ? std::string("no free temporary name") : Reason(made.Error());
    return nullptr;
  }
  const int fd = made.Unnamed();
  std::FILE* file = fdopen(fd, "w+b");
  if (file == nullptr) {
    error = Reason();
    close(fd);
  }
  return file;
}

std::string PathText(const std::filesystem::path& path) { return path.string(); }

std::string ErrorText(const std::error_code& error) { return error.message(); }

std::vector<std::filesystem::path> Arguments(int argc, char** argv) {
  return {argv + std::min(argc, 1), argv + std::max(argc, 1)};
}

bool WriteText(std::FILE* stream, const std::string& utf8) {
  return std::fputs(utf8.c_str(), stream) >= 0 && std::fflush(stream) == 0;
}

std::string HoldFolder(const std::filesystem::path& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return "cannot use the folder " + Shown(folder) + " (" + Reason() + ")";
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return AnotherRun(folder);
    // A file system that has no locks (some FUSE ones) is written without.
    if (error == ENOLCK || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS) return {};
    return "cannot hold the folder " + Shown(folder) + " (" + Reason(error) + ")";
  }
  // Left open, and the folder held with it, until the process ends.
  return {};
}

std::string PrepareFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const Descriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) {
    const std::string reason = error ? error.message() : Reason();
    return "cannot use the folder " + Shown(folder) + " (" + reason + ")";
  }
  const NewFileInFolder probe(dir.Get(), "probe");
  if (probe.Error() != 0) {
    return "cannot create a file in " + Shown(folder) + " (" + Reason(probe.Error()) + ")";
  }
  return {};
}

}  // namespace ballistics::runner
