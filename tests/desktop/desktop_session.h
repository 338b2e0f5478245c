// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a desktop program in a real window on a virtual X screen of its own (Xvfb), types
// real key events into it (xdotool) and reads back what the window shows (xwd), so a test
// can check that the window shows what the headless runner shows for the same keys.
//
//   if (auto missing = desktop::MissingTool()) GTEST_SKIP() << *missing;
//   desktop::DesktopSession session;
//   session.Start(desktop::kBallisticsProgram);
//   ASSERT_EQ(session.WaitForPicture(headless.Screens.at("title"), 30), "");
//   session.SendKeys({"space"});
//
// Every wait polls until its condition holds, with a generous time limit; none asserts how
// long anything takes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runner/runner.h"

namespace ballistics::desktop {

// The programs under test, built in this tree: the test build of the program, which presents
// as BALLISTICS_PRESENT says (the tests run once each way), and the released one.
extern const char* const kBallisticsProgram;
extern const char* const kReleasedProgram;
extern const char* const kKeyProbeProgram;

// Names the first desktop tool that is not installed (Xvfb, xdotool, xwd, convert), with a
// message fit for GTEST_SKIP; nothing when all are there.
std::optional<std::string> MissingTool();

// What the window showed: 0xRRGGBB pixels, row by row.
struct Screenshot {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;
  std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
  bool SavePng(const std::filesystem::path& path) const;
  // Empty (0x0) when the file cannot be read as a PNG.
  static Screenshot LoadPng(const std::filesystem::path& path);
};

// "" when `shot` shows `snapshot`: every picture pixel, sampled where it covers the window's
// display rectangle most, has its palette colour, and the bars around it are black. The colours
// must be exact where the scale shows every pixel unblended (a whole number, or 2x and more
// on the sharp path); below 2x the sharp path blends edges, which may differ a little.
// Otherwise a description of the differences.
std::string ComparePicture(const Screenshot& shot, const runner::Snapshot& snapshot);
// "" when the window's top text row (picture rows 0..15) shows what the snapshot's does.
std::string CompareTopRow(const Screenshot& shot, const runner::Snapshot& snapshot);

// A place for one X server among the few that may run at once on this machine: one for
// every two cores it has. Waits until one is free.
class XServerSlot {
 public:
  XServerSlot();
  ~XServerSlot();
  XServerSlot(const XServerSlot&) = delete;
  XServerSlot& operator=(const XServerSlot&) = delete;

 private:
  int fd_ = -1;
};

class DesktopSession {
 public:
  // Starts a virtual screen of `width` x `height` pixels. Throws std::runtime_error.
  explicit DesktopSession(int width = 1280, int height = 1024);
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  const std::string& XDisplay() const { return display_; }

  // Starts `program` (no arguments) on the virtual screen and waits until its window is
  // mapped. Throws std::runtime_error when no window appears within `timeoutSeconds`, or the
  // program ends first.
  void Start(const std::string& program, double timeoutSeconds = 120, int attempt = 1);
  // The same for a command with arguments (a program under wine: {"wine", "program.exe"}).
  void StartCommand(const std::vector<std::string>& command, double timeoutSeconds = 120,
                    int attempt = 1);
  pid_t Pid() const { return pid_; }
  const std::string& Window() const { return window_; }

  // Focuses the window and presses and releases each key in turn (xdotool key names:
  // "space", "Return", "Up", "shift+a", "Cyrillic_ef", "Shift_L").
  void SendKeys(const std::vector<std::string>& keys);
  // Holds a key down (the system repeats it as it would for a finger on it), and lets go.
  void HoldKey(const std::string& key);
  void ReleaseKey(const std::string& key);

  // Moves the window to the top left corner and resizes it, as a user dragging its frame
  // would.
  void Resize(int width, int height);

  Screenshot TakeScreenshot() const;
  // Takes screenshots until the window shows `snapshot`; returns "" then, or the last
  // difference after `timeoutSeconds` (the last screenshot is kept as LastScreenshot()).
  std::string WaitForPicture(const runner::Snapshot& snapshot, double timeoutSeconds = 30);
  // The same for the top text row alone (picture rows 0..15), where the runs write their
  // texts over a scene drawn at random.
  std::string WaitForTopRow(const runner::Snapshot& snapshot, double timeoutSeconds = 30);
  const Screenshot& LastScreenshot() const { return last_; }

  // The next line the program wrote on its standard output (without the newline), or
  // nothing after `timeoutSeconds`.
  std::optional<std::string> ReadLine(double timeoutSeconds = 10);
  // Everything the program wrote on its standard error so far.
  std::string ErrorOutput();

  // The window's _NET_WM_ICON: width, height, then 0xAARRGGBB pixels row by row (empty when
  // it has none).
  std::vector<std::uint32_t> WindowIcon() const;

  // Asks the window to close as a window manager would (WM_DELETE_WINDOW).
  void CloseWindow();
  // Takes the display away from under the program: the X server is killed, or another
  // client destroys the program's window.
  void KillServer();
  void DestroyWindow();
  // Sends `signal` to the program.
  void Signal(int signal);
  // The program's exit status once it has ended (-1 for death by a signal), or nothing
  // after `timeoutSeconds`.
  std::optional<int> WaitForExit(double timeoutSeconds = 10);

 private:
  using Comparison = std::string (*)(const Screenshot&, const runner::Snapshot&);
  std::string WaitFor(const runner::Snapshot& snapshot, double timeoutSeconds, Comparison compare);
  void StopProgram();

  XServerSlot slot_;  // held from before the server starts until after it has ended
  pid_t server_ = -1;
  std::string display_;
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string outBuffer_;
  std::string errBuffer_;
  std::string window_;
  std::optional<int> exitStatus_;
  Screenshot last_;
};

// Skips a test when a tool the desktop tests need is missing.
#define SKIP_WITHOUT_DESKTOP_TOOLS() \
  if (const auto missing = ::ballistics::desktop::MissingTool()) GTEST_SKIP() << *missing

// Runs a command with arguments (no shell) on `xDisplay` and returns its standard output,
// or nothing when it fails or takes longer than `timeoutSeconds`.
std::optional<std::string> RunTool(const std::vector<std::string>& command,
                                   const std::string& xDisplay, double timeoutSeconds = 10);

}  // namespace ballistics::desktop
