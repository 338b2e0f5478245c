// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop backend: one SDL2 window that shows the picture, the keyboard as the program
// expects it, and real time. No SDL type appears in this header.
#pragma once

#include <memory>
#include <stdexcept>

#include "display/backend.h"

namespace ballistics {

// No window could be opened (no display, no usable video driver); what() gives the reason.
class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How the window presents (display/sdl/sdl_paths.h): as the machine suits, through the
// window's own surface where OpenGL or Direct3D could only draw on the processor and SDL's
// accelerated renderer elsewhere; or one way forced, by the tests of both.
enum class PresentChoice { ByMachine, Software, Accelerated };

// The choice the environment variable BALLISTICS_PRESENT names ("software", "accelerated";
// ByMachine for none or another): for the test and benchmark builds of the program, whose
// desktop tests run once each way. The released program never calls it, and does not hold it.
PresentChoice PresentChoiceFromEnvironment();

class SdlBackend : public Backend {
 public:
  // Opens the window titled "Баллистика", with `icon` as its icon (none: the system's),
  // presenting as `choice` says. Throws WindowError.
  explicit SdlBackend(const IconPicture& icon = {},
                      PresentChoice choice = PresentChoice::ByMachine);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  double Now() override;
  double TimeOfDay() override;
  void BeginWait(const WaitRequest& request, const Picture& picture, KeyboardQueue& keys) override;
  // Gather and Sleep throw ProgramEnd{0} when the window is closed or the process is asked to
  // stop (Ctrl+C in the terminal, SIGTERM).
  void Gather() override;
  FrameTiming Present() override;
  void Sleep(double until, bool untilKey) override;
  // To the screen reader, and to the program's own voice while F8 has it on (display/sdl/speech.h).
  void Describe(std::string_view text, Said kind) override;
  // Played while F8 has the voice on (display/sdl/cue_sound.h).
  void Cue(const SoundCue& cue) override;

 protected:
  // Every press handed to the keyboard queue, in order ("" for a press without a key).
  virtual void OnPress(const Key& key) { (void)key; }

 private:
  struct Window;
  std::unique_ptr<Window> window_;
};

}  // namespace ballistics
