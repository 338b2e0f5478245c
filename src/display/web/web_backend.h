// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser backend: the picture drawn to the page's canvas, the page's key presses as the
// program expects them, and the page's clock. The program's waits suspend it through Asyncify,
// so the browser keeps running while the program pauses or waits for a key.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "display/backend.h"
#include "display/output/frame_schedule.h"

namespace ballistics {

class WebBackend : public Backend {
 public:
  // Sets up the page around the program: the canvas, the keyboard, the key strip.
  WebBackend();

  double Now() override;
  double TimeOfDay() override;
  void BeginWait(const WaitRequest& request, const Picture& picture, KeyboardQueue& keys) override;
  // Takes the page's presses; after about a frame of work without a sleep, lets the page run.
  void Gather() override;
  FrameTiming Present() override;
  // On one of the page's timers, of at least a millisecond.
  void Sleep(double until, bool untilKey) override;
  // Hands the sentence to the page: its live region, and its speech when that is on.
  void Describe(std::string_view text, Said kind) override;
  // Hands the sound cue to the page, which plays it while its sounds are on.
  void Cue(const SoundCue& cue) override;
  // Hands the screen's outline to the page, whose copy for screen readers it becomes.
  void Outline(const ScreenOutline& outline) override;

  // Clears the canvas and shows `message` below it; no picture is shown after it.
  static void ShowEnd(const char* message, bool isError);

 private:
  void Drain();
  void Suspend(double ms, bool onKey);
  // Tells the test page the program's state before it lets the page run.
  void Publish();
  // Gives the page the text grid as it is shown, for the screen reader's own reading keys.
  void ShowText(const Picture& picture);

  std::vector<std::uint8_t> indices_;
  // The picture as the canvas takes it (the bytes R, G, B, A), kept whole, so that the page
  // can draw it again at a new size without the program.
  std::unique_ptr<std::uint32_t[]> pixels_;
  // The indices `pixels_` holds in colours: the picture as the canvas shows it.
  std::unique_ptr<std::uint8_t[]> shown_;
  // The wait under way.
  WaitRequest request_;
  const Picture* picture_ = nullptr;
  KeyboardQueue* keys_ = nullptr;
  FrameSchedule schedule_;  // paced by the screen's refresh
  double lastYield_ = 0;
  std::uint64_t waits_ = 0;
  std::vector<std::uint8_t> shownCells_;  // the text grid last given to the page
  bool textShown_ = false;
  bool waitingForUser_ = false;  // as the page was last told
};

}  // namespace ballistics
