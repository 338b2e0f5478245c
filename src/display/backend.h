// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The narrow platform interface under the display services: time, key events,
// presentation, and what is told beside the picture (descriptions, sound cues and the
// outline of the screen). The desktop
// backend uses SDL2, the browser one the page's canvas and timers, the headless one a virtual clock
// and scripted keys.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "display/keys.h"
#include "display/picture.h"

namespace ballistics {

inline constexpr double kNoDeadline = std::numeric_limits<double>::infinity();

enum class WaitKind {
  Poll,      // a keyboard poll: take what has arrived, do not block
  IdlePoll,  // a poll in a loop that only polls: rest until the deadline or the next key event
  Pause,     // block until the deadline (Delay, Pace); presses that arrive are queued
  KeyPress,  // block until a new press arrives or the deadline passes (WaitKey)
};

// One wait of the program, as the display services decide it.
struct WaitRequest {
  WaitKind Kind = WaitKind::Poll;
  // When the wait ends at the latest (Poll: now; IdlePoll: the end of the rest).
  double Deadline = kNoDeadline;
  // The program waits for the user: a wait for a key, or a loop that has only polled for a
  // while. Drivers and tests take this as "the program is asking".
  bool ForUser = false;
  // Pictures are shown at most once per this many seconds, or per refresh of the screen when
  // that is longer (0: per refresh).
  double ShortestFramePeriod = 0;
  // An IdlePoll of a loop that waits for keys alone and never reads the clock: nothing in the
  // program can tell its rest from a longer one, so a backend that wakes at key events may
  // rest until the next event instead of waking at the deadline.
  bool UntilKey = false;
};

// A square picture of colour indices, row by row: the program's icon, which the entry point
// draws and hands to a backend that shows one (the window's title bar and task bar).
struct IconPicture {
  int Size = 0;
  std::vector<std::uint8_t> Pixels;  // Size * Size
};

// What a sentence is to what was said before it, so that a voice can drop what has gone stale
// rather than read it out late.
enum class Said {
  Event,   // something happened on the screen shown: said after whatever came before it
  Screen,  // a new screen, or a new stage of the one shown: what was still to be said is stale
  Choice,  // the selection moved: the selection said before it is stale
};

// What a sound cue is about. The flights give them beside their pictures, for whoever listens
// rather than looks: a backend with sound may play the plane as an engine tone panned and
// pitched by its place against the house, a marker where the house stands, a tick for every
// hundred metres the plane closes on it, and the release, the fall and the impact. A cue
// changes nothing on the screen and asks for nothing back.
enum class CueKind : std::uint8_t {
  House,    // a scene was drawn; the house stands at Pan, Metres from the left edge
  Plane,    // the plane is drawn at Pan, Height, Metres before the house (every flight frame)
  Closing,  // the plane has just come within Metres of the house, a whole hundred (0: over it)
  Release,  // the bomb leaves the plane at Pan, Height, Metres before the house
  Fall,     // the bomb is drawn at Pan, Height, Metres before the house (every frame of its fall)
  Impact,   // the bomb is down at Pan, Height; Metres before the house's nearer wall; Hit
  Quiet,    // the flight is over or was left: neither plane nor bomb sounds any more
};

// One sound cue with its values. Pan and Height place the thing on the picture; Metres places
// it against the house, measured on the ground at the scale the house's place is said in.
struct SoundCue {
  CueKind Kind = CueKind::Quiet;
  float Pan = 0;     // -1 at the picture's left edge, 0 in its middle, 1 at its right edge
  float Height = 0;  // 0 on the ground line, 1 at the top of the picture
  // Horizontally to the house: positive short of it (the house still ahead, to the right),
  // negative beyond it. An Impact between the walls is 0.
  float Metres = 0;
  bool Hit = false;  // an Impact that counts as a hit
};

// What kind of thing a screen's outline is.
enum class OutlineRole : std::uint8_t {
  None,    // the screen has no outline: its text on the screen is all there is to read
  Page,    // a page read from top to bottom: its heading, then its paragraphs or steps
  Menu,    // a list of choices, exactly one of them selected (the main menu)
  Dialog,  // a question asked with its answers, exactly one of them selected
};

// One item of an outline: a paragraph or step of a page, a choice of a menu or a dialog.
struct OutlineItem {
  std::string Text;       // in words as they are to be read (UTF-8, Russian, no Latin letters
                          // for the formulas' symbols)
  bool Selected = false;  // a menu's or a dialog's choice that is selected now

  bool operator==(const OutlineItem&) const = default;
};

// The screen's structure, for a reader that walks it item by item rather than hearing it
// whole: a page renders it as its copy for screen readers (a heading and a list, a menu
// with its selected item, a dialog with its answers). The words are those of the
// descriptions (Describe), cut where the reader should be able to stop; nothing on the
// screen changes. Every ClearScreen gives an outline of role None; the screens with an
// outline give theirs once they are drawn, and a menu or dialog gives it again whenever its
// selection moves.
struct ScreenOutline {
  OutlineRole Role = OutlineRole::None;
  std::string Title;               // the heading, or the dialog's question
  std::vector<OutlineItem> Items;  // in reading order
  std::string Keys;                // the keys the screen answers, in words

  bool operator==(const ScreenOutline&) const = default;
};

// What an output says of its frames after Present: when a changed picture it holds back may be
// shown, and the time it keeps between two frames.
struct FrameTiming {
  double HeldBackUntil = kNoDeadline;  // kNoDeadline: it shows what the program drew
  double Period = 0;
};

// The platform under the display services. The display services decide every wait (what
// each WaitKind means, its deadline, when to wake for a frame held back); a backend gives the
// steps they are made of: gather the presses that have arrived, present the picture, sleep.
// A wait is BeginWait, then those steps as the display services take them, then EndWait.
class Backend {
 public:
  virtual ~Backend() = default;
  // Seconds on a monotonic clock (real or virtual).
  virtual double Now() = 0;
  // Seconds since midnight, with hundredths or finer.
  virtual double TimeOfDay() = 0;
  // A wait of the program begins: the steps until EndWait belong to `request`, show `picture`
  // and deliver to `keys` (KeyboardQueue::Press). EndWait also comes when a step throws.
  virtual void BeginWait(const WaitRequest& request, const Picture& picture,
                         KeyboardQueue& keys) = 0;
  virtual void EndWait() {}
  // Delivers the presses that have arrived, without blocking. May throw ProgramEnd when the
  // user closes the window.
  virtual void Gather() = 0;
  // Shows the picture if it changed since it was last shown and the output is ready for a
  // frame; otherwise holds it back.
  virtual FrameTiming Present() = 0;
  // Sleeps until `until` (kNoDeadline: until woken), or until the next key event when
  // `untilKey`, without spinning; delivers the presses that arrived meanwhile. It may end
  // earlier, at any event of the output: the display services sleep again if need be. May
  // throw ProgramEnd.
  virtual void Sleep(double until, bool untilKey) = 0;
  // One sentence (UTF-8, Russian) saying what the screen now shows or what has just happened,
  // for whoever cannot see the picture: a screen reader, the page's own speech, the tests. A
  // backend with nobody to tell leaves it unsaid.
  virtual void Describe(std::string_view text, Said kind) {
    (void)text;
    (void)kind;
  }
  // A sound cue (above), in the order of the pictures it goes with: a backend that can make
  // sounds plays it at once; one that cannot leaves it unheard.
  virtual void Cue(const SoundCue& cue) { (void)cue; }
  // The outline of the screen now shown (above); it holds until the next one.
  virtual void Outline(const ScreenOutline& outline) { (void)outline; }
};

}  // namespace ballistics
