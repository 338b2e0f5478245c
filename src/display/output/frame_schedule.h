// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// When an output shows the picture again: the picture differs from what it shows (a new
// version or mode, or the output lost what it showed), and the output is ready for a frame.
// Both the window and the page pace their frames by the screen's refresh period, or by a
// longer one the program asks for. Plain arithmetic, shared by the backends and their tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "display/picture.h"

namespace ballistics {

// A frame may follow the one before an eighth of a period early (2 ms at 60 Hz): an animation
// that pauses a little less than a refresh, as the title's rings do (15 ms), then shows each
// frame as it is drawn instead of waking once more to show it 1.7 ms later.
inline constexpr double kEarlyFrameShare = 0.125;

class FrameSchedule {
 public:
  // At most one frame per `seconds` (0: every changed picture at once).
  void SetPeriod(double seconds) { period_ = seconds; }
  // And at most one per `seconds` whatever the period (0: no such limit).
  void SetShortestPeriod(double seconds) { shortest_ = seconds; }
  // The time between frames: the period, or the shortest period when that is longer.
  double Period() const { return std::max(period_, shortest_); }

  // Whether `picture` differs from what the output shows.
  bool Pending(const Picture& picture) const {
    return redraw_ || !shownAny_ || picture.Version != shownVersion_ || picture.Mode != shownMode_;
  }
  // Whether the next frame must be drawn whole rather than its changed rows alone.
  bool Whole(const Picture& picture) const {
    return redraw_ || !shownAny_ || picture.Mode != shownMode_;
  }
  // When the next frame may be shown. The early allowance serves the screen's refresh; a
  // longer period the program asks for is a limit (the screen saver's 15 pictures a second),
  // which an early frame would exceed (by a seventh, 17 a second), and the frames shown late
  // count from when they were due (Shown), so it is kept exactly.
  double NextFrameTime() const {
    if (!shownAny_) return -std::numeric_limits<double>::infinity();
    return shortest_ > period_ ? lastShown_ + shortest_
                               : lastShown_ + period_ * (1 - kEarlyFrameShare);
  }
  // Whether a frame of `picture` is due at `now`.
  bool Due(const Picture& picture, double now) const {
    return Pending(picture) && now >= NextFrameTime();
  }
  // When a held-back frame of `picture` may be shown (infinity: none is held back).
  double PendingFrameTime(const Picture& picture) const {
    return Pending(picture) ? NextFrameTime() : std::numeric_limits<double>::infinity();
  }

  // The output lost what it showed (a resize, an expose): the next frame is whole.
  void RedrawAll() { redraw_ = true; }
  // `picture` has been shown at `now`. A frame shown after it became due, by less than a
  // period (a timer that woke late, a wait rounded up to whole milliseconds, a busy machine),
  // counts from when it was due, so that the delays do not add up from frame to frame: they
  // would push a steady animation's frames behind its drawing until one is never shown, and
  // on a slow machine leave fewer frames than it could show.
  void Shown(const Picture& picture, double now) {
    const double due = NextFrameTime();
    const bool late = shownAny_ && now >= due && now - due < Period();
    lastShown_ = late ? due : now;
    shownAny_ = true;
    shownVersion_ = picture.Version;
    shownMode_ = picture.Mode;
    redraw_ = false;
  }
  // The version the output shows (0 before the first frame).
  std::uint64_t ShownVersion() const { return shownVersion_; }

 private:
  double period_ = 0;
  double shortest_ = 0;
  double lastShown_ = 0;
  bool shownAny_ = false;
  std::uint64_t shownVersion_ = 0;
  DisplayMode shownMode_ = TextMode;
  bool redraw_ = false;
};

// The indices of `picture` as Render gives them: the surface itself in GraphicsMode, the
// cells rendered into `scratch` in TextMode.
inline const std::uint8_t* PictureIndices(const Picture& picture,
                                          std::vector<std::uint8_t>& scratch) {
  if (picture.Mode == GraphicsMode) return picture.Pixels.data();
  picture.Render(scratch);
  return scratch.data();
}

// Calls `band(top, bottom)` for each run of picture rows to present: all of them when
// `whole`, else the rows changed after `since`.
template <class Band>
void ForEachChangedBand(const Picture& picture, bool whole, std::uint64_t since, Band band) {
  const int height = picture.Height();
  if (whole) {
    band(0, height - 1);
    return;
  }
  for (int y = 0; y < height; ++y) {
    if (!picture.RowChangedSince(y, since)) continue;
    int bottom = y;
    while (bottom + 1 < height && picture.RowChangedSince(bottom + 1, since)) ++bottom;
    band(y, bottom);
    y = bottom;
  }
}

}  // namespace ballistics
