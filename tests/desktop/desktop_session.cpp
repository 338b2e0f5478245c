// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/desktop_session.h"

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "display/output/layout.h"
#include "display/picture.h"
#include "png/png_writer.h"
#include "support/files.h"

#if defined(BALLISTICS_HAVE_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

extern char** environ;

namespace ballistics::desktop {

const char* const kBallisticsProgram = BALLISTICS_PROGRAM;
const char* const kReleasedProgram = RELEASED_PROGRAM;
const char* const kKeyProbeProgram = KEY_PROBE_PROGRAM;

namespace {

using Clock = std::chrono::steady_clock;

// How long a start-up waits for its readiness sign (the server naming its display, a first
// client getting through, the window showing) before it counts as failed: far beyond what a
// loaded two-core machine takes, since every wait ends as soon as it is ready.
constexpr double kStartUpLimitSeconds = 120;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

using testing::OnPath;

// The environment of a child on the virtual screen: DISPLAY set, no Wayland to prefer.
std::vector<std::string> ChildEnvironment(const std::string& xDisplay) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (text.rfind("DISPLAY=", 0) == 0 || text.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
        text.rfind("SDL_VIDEODRIVER=", 0) == 0) {
      continue;
    }
    entries.push_back(text);
  }
  if (!xDisplay.empty()) entries.push_back("DISPLAY=" + xDisplay);
  return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Forks and runs `command` with the given descriptors as its standard output and error
// (-1: /dev/null); the child dies with the test.
pid_t Spawn(std::vector<std::string> command, const std::string& xDisplay, int out, int err,
            int keepOpen = -1, const std::vector<std::string>& extraEnvironment = {}) {
  std::vector<std::string> environment = ChildEnvironment(xDisplay);
  for (const std::string& entry : extraEnvironment) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(environment, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
    environment.push_back(entry);
  }
  std::vector<char*> argv = Pointers(command);
  std::vector<char*> envp = Pointers(environment);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(out >= 0 ? out : null, 1);
  dup2(err >= 0 ? err : null, 2);
  for (int fd = 3; fd < 1024; ++fd) {
    if (fd != keepOpen) close(fd);
  }
  execvpe(argv[0], argv.data(), envp.data());
  _exit(127);
}

// Reads what is available on `fd` into `buffer` for up to `seconds`; false at end of file.
bool ReadSome(int fd, std::string& buffer, double seconds) {
  pollfd entry{fd, POLLIN, 0};
  if (poll(&entry, 1, static_cast<int>(seconds * 1000)) <= 0) return true;
  char chunk[65536];
  const ssize_t got = read(fd, chunk, sizeof chunk);
  if (got <= 0) return got < 0 && (errno == EAGAIN || errno == EINTR);
  buffer.append(chunk, static_cast<std::size_t>(got));
  return true;
}

std::optional<int> Reap(pid_t pid, bool block) {
  int status = 0;
  if (waitpid(pid, &status, block ? 0 : WNOHANG) != pid) return std::nullopt;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<Screenshot> DecodePng(const std::string& bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return std::nullopt;
  Screenshot shot;
  shot.Width = static_cast<int>(image.width);
  shot.Height = static_cast<int>(image.height);
  shot.Pixels.resize(static_cast<std::size_t>(shot.Width) * shot.Height);
  for (std::size_t i = 0; i < shot.Pixels.size(); ++i) {
    shot.Pixels[i] = (rgb[3 * i] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2];
  }
  return shot;
}

std::string Hex(std::uint32_t colour) {
  char text[16];
  std::snprintf(text, sizeof text, "%06x", colour & 0xFFFFFFu);
  return text;
}

// Whether a picture pixel sampled at its centre shows its colour unblended: true for a
// whole-number scale, and for the sharp scale (a nearest-neighbour prescale to a whole
// multiple, then a smooth reduction) from twice the size on; below that its edges blend.
bool ExactAxis(int shown, int source) { return shown % source == 0 || shown >= 2 * source; }

// A blended edge of a sharp-scaled picture below 2x: a fifth or so of a neighbour mixed in.
// Any two palette colours differ by 0x55 or more in some channel, so no wrong colour passes.
constexpr int kBlendTolerance = 0x50;

// The window pixel (along one axis) that lies most inside picture pixel `index` of `size`
// shown over `shown` window pixels.
int SamplePosition(int index, int size, int shown) {
  const double first = static_cast<double>(index) * shown / size;
  const double last = static_cast<double>(index + 1) * shown / size;
  const int left = static_cast<int>(std::floor((first + last) / 2 - 0.5));
  auto overlap = [&](int d) { return std::min<double>(d + 1, last) - std::max<double>(d, first); };
  const int best = overlap(left + 1) > overlap(left) ? left + 1 : left;
  return std::clamp(best, 0, shown - 1);
}

bool Near(std::uint32_t shown, std::uint32_t expected) {
  for (const int shift : {16, 8, 0}) {
    const int a = static_cast<int>((shown >> shift) & 0xFF);
    const int b = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - b) > kBlendTolerance) return false;
  }
  return true;
}

// The cores this process may run on (taskset and container limits included), as a list.
std::vector<int> Cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cores;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &set)) cores.push_back(cpu);
    }
  }
  if (cores.empty()) cores.push_back(0);
  return cores;
}

// What the programs under test run with besides the environment of the test. Under the
// sanitizers: LeakSanitizer finds what a library still points to only while the library is
// loaded, and the GL driver that SDL's GLX loads is unloaded again when the display closes,
// so all it held would show as leaked. Loaded first of all it stays until the end. (The
// sanitizer runtime then no longer comes first, which it is told not to mind.)
std::vector<std::string> ProgramEnvironment() {
#if defined(KEEP_LOADED_LIBRARY)
  const char* asan = std::getenv("ASAN_OPTIONS");
  return {"LD_PRELOAD=" KEEP_LOADED_LIBRARY,
          "ASAN_OPTIONS=" + std::string(asan != nullptr ? std::string(asan) + ":" : "") +
              "verify_asan_link_order=0"};
#else
  return {};
#endif
}

}  // namespace

XServerSlot::XServerSlot() {
  // One X server for every two cores, at least one: an X server, the program and the
  // screenshots keep about two cores busy. The slots are lock files in the temporary folder,
  // so they hold across test programs, and a slot is free again when its holder ends.
  // Tests held to the same cores share the slots; runs held to other cores have their own.
  const std::vector<int> cores = Cores();
  const int slots = std::max(1, static_cast<int>(cores.size()) / 2);
  std::string coreList;
  for (const int core : cores) coreList += (coreList.empty() ? "" : "-") + std::to_string(core);
  if (coreList.size() > 100) coreList = std::to_string(std::hash<std::string>{}(coreList));
  std::error_code error;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ballistics-x-servers-on-cores-" + coreList);
  std::filesystem::create_directories(dir, error);
  for (;;) {
    for (int slot = 0; slot < slots; ++slot) {
      const std::string path = (dir / ("x-server-" + std::to_string(slot))).string();
      const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
      if (fd < 0) throw std::runtime_error("cannot open " + path);
      if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        fd_ = fd;
        return;
      }
      close(fd);
    }
    Pause(0.05);  // until a running test ends its X server
  }
}

XServerSlot::~XServerSlot() {
  if (fd_ >= 0) close(fd_);
}

std::optional<std::string> MissingTool() {
  for (const char* tool : {"Xvfb", "xdotool", "xmodmap", "xwd", "convert"}) {
    if (!OnPath(tool)) {
      return std::string(tool) +
             " is not installed: the desktop tests need Xvfb, xdotool, "
             "xmodmap, xwd and ImageMagick's convert";
    }
  }
  return std::nullopt;
}

std::optional<std::string> RunTool(const std::vector<std::string>& command,
                                   const std::string& xDisplay, double timeoutSeconds) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t pid = Spawn(command, xDisplay, pipeFds[1], -1);
  close(pipeFds[1]);
  std::string output;
  const Clock::time_point start = Clock::now();
  bool open = true;
  while (open && SecondsSince(start) < timeoutSeconds) open = ReadSome(pipeFds[0], output, 0.1);
  close(pipeFds[0]);
  if (open) kill(pid, SIGKILL);
  const std::optional<int> status = Reap(pid, true);
  if (open || status != 0) return std::nullopt;
  return output;
}

bool Screenshot::SavePng(const std::filesystem::path& path) const {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  std::vector<std::uint8_t> rgb;
  rgb.reserve(Pixels.size() * 3);
  for (const std::uint32_t pixel : Pixels) {
    rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
    rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
    rgb.push_back(static_cast<std::uint8_t>(pixel));
  }
  return png::WriteFile(path, {Width, Height, false, rgb});
}

Screenshot Screenshot::LoadPng(const std::filesystem::path& path) {
  return DecodePng(testing::ReadFile(path)).value_or(Screenshot{});
}

std::string ComparePicture(const Screenshot& shot, const runner::Snapshot& snapshot) {
  if (shot.Width <= 0 || shot.Height <= 0) return "no screenshot";
  const PresentRect rect = FitPicture(shot.Width, shot.Height);
  const bool exact =
      ExactAxis(rect.Width, snapshot.Width) && ExactAxis(rect.Height, snapshot.Height);
  std::ostringstream report;
  int wrong = 0;
  auto note = [&](int x, int y, const std::string& what) {
    if (++wrong <= 5) report << "  " << what << " at window " << x << "," << y << "\n";
  };
  // The picture, each of its pixels where it covers the window most.
  for (int y = 0; y < snapshot.Height; ++y) {
    const int wy = rect.Y + SamplePosition(y, snapshot.Height, rect.Height);
    for (int x = 0; x < snapshot.Width; ++x) {
      const int wx = rect.X + SamplePosition(x, snapshot.Width, rect.Width);
      const std::uint32_t expected = kPalette[snapshot.At(x, y) & 15];
      const std::uint32_t shown = shot.At(wx, wy);
      if (exact ? shown != expected : !Near(shown, expected)) {
        note(wx, wy,
             "picture " + std::to_string(x) + "," + std::to_string(y) + " shows " + Hex(shown) +
                 ", not " + Hex(expected));
      }
    }
  }
  // The bars.
  for (int y = 0; y < shot.Height; ++y) {
    for (int x = 0; x < shot.Width; ++x) {
      const bool inside =
          x >= rect.X && x < rect.X + rect.Width && y >= rect.Y && y < rect.Y + rect.Height;
      if (!inside && shot.At(x, y) != 0) note(x, y, "bar shows " + Hex(shot.At(x, y)));
    }
  }
  if (wrong == 0) return {};
  std::ostringstream head;
  head << wrong << " pixels differ in a " << shot.Width << "x" << shot.Height << " window (picture "
       << snapshot.Width << "x" << snapshot.Height << " shown at " << rect.X << "," << rect.Y << " "
       << rect.Width << "x" << rect.Height << (exact ? ", exact" : ", sharp-scaled") << "):\n";
  return head.str() + report.str();
}

DesktopSession::DesktopSession(int width, int height) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // The server chooses a free display itself and names it on the descriptor.
  fcntl(ready[1], F_SETFD, 0);
  // -noreset: without it the server starts afresh whenever its last client leaves (the
  // keyboard map of xmodmap below lost), and turns away whoever connects meanwhile: the
  // program, the window manager.
  server_ = Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                   std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp",
                   "-noreset"},
                  "", -1, -1, ready[1]);
  close(ready[1]);
  std::string number;
  const Clock::time_point start = Clock::now();
  while (number.find('\n') == std::string::npos && SecondsSince(start) < kStartUpLimitSeconds) {
    if (!ReadSome(ready[0], number, 0.2)) break;
  }
  close(ready[0]);
  if (number.find('\n') == std::string::npos) {
    kill(server_, SIGKILL);
    Reap(server_, true);
    throw std::runtime_error("Xvfb did not start");
  }
  display_ = ":" + number.substr(0, number.find('\n'));
  // Give the Cyrillic letters the tests type keys of their own. Otherwise xdotool maps a
  // spare key for each press and maps it back at once, and a program that reads the key
  // after the second change (a loaded machine) sees a key without a letter.
  // (Not keycode 93: SDL hands a press without a key ahead of a letter there after a
  // modifier was used.) It is also the first client of the new server: until it gets
  // through, the server is not ready for the program either.
  const Clock::time_point asked = Clock::now();
  while (!RunTool(
      {"xmodmap", "-e", "keycode 120 = Cyrillic_ef Cyrillic_EF", "-e",
       "keycode 97 = Cyrillic_zhe Cyrillic_ZHE", "-e", "keycode 103 = Cyrillic_io Cyrillic_IO",
       "-e", "keycode 132 = Cyrillic_yeru Cyrillic_YERU", "-e",
       "keycode 149 = Cyrillic_softsign Cyrillic_SOFTSIGN"},
      display_)) {
    if (SecondsSince(asked) > kStartUpLimitSeconds) {
      throw std::runtime_error("Xvfb on " + display_ + " takes no clients");
    }
    Pause(0.05);
  }
}

DesktopSession::~DesktopSession() {
  StopProgram();
  if (server_ > 0) {
    kill(server_, SIGTERM);
    Reap(server_, true);
  }
}

void DesktopSession::StopProgram() {
  if (pid_ > 0 && !exitStatus_) {
    kill(pid_, SIGTERM);
    if (!WaitForExit(5)) {
      kill(pid_, SIGKILL);
      exitStatus_ = Reap(pid_, true);
    }
  }
  if (out_ >= 0) close(out_);
  if (err_ >= 0) close(err_);
  out_ = err_ = -1;
}

void DesktopSession::Start(const std::string& program, double timeoutSeconds, int attempt) {
  StartCommand({program}, timeoutSeconds, attempt);
}

void DesktopSession::StartCommand(const std::vector<std::string>& command, double timeoutSeconds,
                                  int attempt) {
  std::string program;
  for (const std::string& word : command) program += (program.empty() ? "" : " ") + word;
  StopProgram();
  int out[2];
  int err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // A program of this build runs with what the sanitizers need; one under wine does not.
  pid_ = Spawn(command, display_, out[1], err[1], -1,
               command.size() == 1 ? ProgramEnvironment() : std::vector<std::string>{});
  close(out[1]);
  close(err[1]);
  out_ = out[0];
  err_ = err[0];
  fcntl(err_, F_SETFL, O_NONBLOCK);
  exitStatus_.reset();
  outBuffer_.clear();
  errBuffer_.clear();
  window_.clear();

  const Clock::time_point start = Clock::now();
  while (SecondsSince(start) < timeoutSeconds) {
    if (WaitForExit(0)) {
      const std::string error = ErrorOutput();
      // Should the server still turn a first connection away now and then on a loaded
      // machine, the second try gets through.
      if (*exitStatus_ == 1 && error.starts_with("cannot open a window") && attempt < 3) {
        Pause(0.2);
        StartCommand(command, timeoutSeconds, attempt + 1);
        return;
      }
      throw std::runtime_error(program + " ended with status " + std::to_string(*exitStatus_) +
                               ": " + error);
    }
    const std::optional<std::string> found =
        RunTool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid_)}, display_);
    if (found && !found->empty()) {
      window_ = found->substr(0, found->find('\n'));
      return;
    }
    Pause(0.05);
  }
  throw std::runtime_error(program + " showed no window within " + std::to_string(timeoutSeconds) +
                           " s");
}

void DesktopSession::SendKeys(const std::vector<std::string>& keys) {
  RunTool({"xdotool", "windowfocus", "--sync", window_}, display_);
  for (const std::string& key : keys) {
    if (!RunTool({"xdotool", "key", key}, display_)) {
      throw std::runtime_error("xdotool cannot press " + key);
    }
  }
}

void DesktopSession::HoldKey(const std::string& key) {
  RunTool({"xdotool", "windowfocus", "--sync", window_}, display_);
  if (!RunTool({"xdotool", "keydown", key}, display_)) {
    throw std::runtime_error("xdotool cannot hold " + key);
  }
}

void DesktopSession::ReleaseKey(const std::string& key) {
  if (!RunTool({"xdotool", "keyup", key}, display_)) {
    throw std::runtime_error("xdotool cannot release " + key);
  }
}

void DesktopSession::Resize(int width, int height) {
  // From the top left corner, so that all of it stays on the screen to be read back.
  if (!RunTool({"xdotool", "windowmove", "--sync", window_, "0", "0"}, display_) ||
      !RunTool({"xdotool", "windowsize", "--sync", window_, std::to_string(width),
                std::to_string(height)},
               display_)) {
    throw std::runtime_error("xdotool cannot resize the window");
  }
}

Screenshot DesktopSession::TakeScreenshot() const {
  const std::optional<std::string> png =
      RunTool({"sh", "-c", "xwd -silent -id " + window_ + " | convert xwd:- png:-"}, display_, 20);
  if (!png) return {};
  return DecodePng(*png).value_or(Screenshot{});
}

std::string CompareTopRow(const Screenshot& shot, const runner::Snapshot& snapshot) {
  if (shot.Width <= 0) return "no screenshot";
  const PresentRect rect = FitPicture(shot.Width, shot.Height);
  int wrong = 0;
  for (int y = 0; y < 16; ++y) {
    const int wy = rect.Y + static_cast<int>((y + 0.5) * rect.Height / snapshot.Height);
    for (int x = 0; x < snapshot.Width; ++x) {
      const int wx = rect.X + static_cast<int>((x + 0.5) * rect.Width / snapshot.Width);
      wrong += shot.At(wx, wy) != kPalette[snapshot.At(x, y) & 15];
    }
  }
  return wrong == 0 ? "" : std::to_string(wrong) + " pixels of the top row differ";
}

std::string DesktopSession::WaitForPicture(const runner::Snapshot& snapshot,
                                           double timeoutSeconds) {
  return WaitFor(snapshot, timeoutSeconds, ComparePicture);
}

std::string DesktopSession::WaitForTopRow(const runner::Snapshot& snapshot, double timeoutSeconds) {
  return WaitFor(snapshot, timeoutSeconds, CompareTopRow);
}

std::string DesktopSession::WaitFor(const runner::Snapshot& snapshot, double timeoutSeconds,
                                    Comparison compare) {
  const Clock::time_point start = Clock::now();
  std::string difference;
  do {
    last_ = TakeScreenshot();
    difference = compare(last_, snapshot);
    if (difference.empty()) return {};
    if (WaitForExit(0)) return "the program ended (status " + std::to_string(*exitStatus_) + ")";
    Pause(0.02);
  } while (SecondsSince(start) < timeoutSeconds);
  return difference;
}

std::optional<std::string> DesktopSession::ReadLine(double timeoutSeconds) {
  const Clock::time_point start = Clock::now();
  for (;;) {
    const std::size_t end = outBuffer_.find('\n');
    if (end != std::string::npos) {
      std::string line = outBuffer_.substr(0, end);
      outBuffer_.erase(0, end + 1);
      return line;
    }
    const double left = timeoutSeconds - SecondsSince(start);
    if (left <= 0 || out_ < 0) return std::nullopt;
    if (!ReadSome(out_, outBuffer_, std::min(left, 0.1))) return std::nullopt;  // end of output
  }
}

std::string DesktopSession::ErrorOutput() {
  while (err_ >= 0) {
    pollfd entry{err_, POLLIN, 0};
    if (poll(&entry, 1, 0) <= 0) break;
    char chunk[4096];
    const ssize_t got = read(err_, chunk, sizeof chunk);
    if (got <= 0) break;
    errBuffer_.append(chunk, static_cast<std::size_t>(got));
  }
  return errBuffer_;
}

std::vector<std::uint32_t> DesktopSession::WindowIcon() const {
#if defined(BALLISTICS_HAVE_X11)
  ::Display* x = XOpenDisplay(display_.c_str());
  if (x == nullptr) throw std::runtime_error("cannot reach " + display_);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<std::uint32_t> icon;
  if (XGetWindowProperty(x, std::stoul(window_), XInternAtom(x, "_NET_WM_ICON", False), 0, 1 << 20,
                         False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32) {
    // Xlib hands 32-bit items as longs.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i) icon.push_back(static_cast<std::uint32_t>(items[i]));
  }
  if (data != nullptr) XFree(data);
  XCloseDisplay(x);
  return icon;
#else
  throw std::runtime_error("built without Xlib: cannot read the window's icon");
#endif
}

void DesktopSession::CloseWindow() {
#if defined(BALLISTICS_HAVE_X11)
  ::Display* x = XOpenDisplay(display_.c_str());
  if (x == nullptr) throw std::runtime_error("cannot reach " + display_);
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = std::stoul(window_);
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, event.xclient.window, False, NoEventMask, &event);
  XFlush(x);
  XCloseDisplay(x);
#else
  throw std::runtime_error("built without Xlib: cannot close the window");
#endif
}

void DesktopSession::KillServer() {
  if (server_ <= 0) return;
  kill(server_, SIGKILL);
  Reap(server_, true);
  server_ = -1;
}

void DesktopSession::DestroyWindow() {
#if defined(BALLISTICS_HAVE_X11)
  ::Display* x = XOpenDisplay(display_.c_str());
  if (x == nullptr) throw std::runtime_error("cannot reach " + display_);
  XDestroyWindow(x, std::stoul(window_));
  XSync(x, False);
  XCloseDisplay(x);
#else
  throw std::runtime_error("built without Xlib: cannot destroy the window");
#endif
}

void DesktopSession::Signal(int signal) {
  if (pid_ > 0 && !exitStatus_) kill(pid_, signal);
}

std::optional<int> DesktopSession::WaitForExit(double timeoutSeconds) {
  const Clock::time_point start = Clock::now();
  while (!exitStatus_ && pid_ > 0) {
    exitStatus_ = Reap(pid_, false);
    if (exitStatus_ || SecondsSince(start) >= timeoutSeconds) break;
    Pause(0.02);
  }
  return exitStatus_;
}

}  // namespace ballistics::desktop
