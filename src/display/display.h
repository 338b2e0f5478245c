// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The display services every screen talks through: the two display modes, text output,
// the keyboard, pauses, the generator and the clock, and the graphics of the 640x480 surface.
// Plain C++: the platform is reached only through the Backend interface (backend.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/backend.h"
#include "display/display_error.h"
#include "display/keys.h"
#include "display/picture.h"

namespace ballistics {

// Thrown by EndProgram (and by a backend when the user closes the window): unwinds every
// screen to the entry point, which exits with `status`.
struct ProgramEnd {
  int status = 0;
};

inline constexpr int kForegroundColour = Colour::White;

// One Delay count lasts this long, on the desktop and in virtual time alike.
inline constexpr double kDelayCountSeconds = 15e-6;

// Storage of one captured image block. Capacity is counted in four-byte elements, as the
// screens reserve it; a block needs one element for its size and one per eight pixels.
struct BlockBuffer {
  explicit BlockBuffer(int capacityElements) : Capacity(capacityElements) {}
  int Capacity;
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;  // Width * Height colours, row by row from the top
};

// The graphics pen: a pixel and a sub-pixel remainder per axis in 1/256 pixel.
struct PenState {
  int X = 320;
  int Y = 240;
  int Rx = 128;
  int Ry = 128;
};

// Rounds to the nearest integer, a tie going to the even integer (100.5 -> 100, 101.5 -> 102).
int RoundHalfEven(double value);

// When a pause from `now` to `deadline` wakes, the output having said `frame` after showing
// what it could: at the deadline, or earlier to show a frame it holds back. A pause shorter
// than a period that holds a frame back lasts until the frame may be shown, or to its deadline
// when that comes later: the output wakes once a frame, and the frames drawn meanwhile follow
// at once, as the pauses' common deadline allows, so an animation keeps its length.
double PauseWakeTime(const FrameTiming& frame, double now, double deadline);

// How a loop that only polls rests: kIdleStep a poll, and kLongIdleStep once it has only
// polled for kShortIdleSeconds. It counts as waiting for the user once it has polled
// kIdleSettlePolls times in a row with nothing drawn and no press, and for kIdleSettleSeconds:
// a screen that drops a few typed-ahead keys with three quick polls is not yet asking, however
// long a rest takes on a loaded machine. On the virtual clock the time is the stricter rule.
inline constexpr double kIdleStep = 0.001;
inline constexpr double kShortIdleSeconds = 0.25;
inline constexpr double kLongIdleStep = 0.02;
inline constexpr double kIdleSettleSeconds = 0.005;
inline constexpr int kIdleSettlePolls = 5;

// How a keyboard poll that finds nothing rests when its loop only polls.
enum class PollRest {
  Stepped,   // in steps (kIdleStep, kLongIdleStep), for a loop that may watch the clock
  UntilKey,  // until the next key event once it waits for the user: a loop that only waits for
             // keys and reads no clock, which then costs the processor nothing between keys
};

// Pauses make up for a stall (a busy machine, a page still loading) up to this long; after a
// longer one (a suspended machine, a page out of sight) an animation goes on from where it was.
inline constexpr double kLongestCaughtUpStall = 1.0;
// The pauses of an animation count from its first picture when the work before it took longer.
inline constexpr double kLongestSetUp = 1.0 / 60;

class Display {
 public:
  explicit Display(Backend& backend);

  // --- Text screen ---------------------------------------------------------------------
  void SetMode(DisplayMode mode);
  DisplayMode Mode() const { return picture_.Mode; }
  void ClearScreen();
  void Locate(int row, int column);
  // Texts are given in UTF-8; every character must be one of code page 866.
  void PrintText(std::string_view text);
  void PrintLine(std::string_view text);
  void PrintNumber(float value);
  void PrintNumber(int value);  // a 16-bit integer: its plain digits
  void NewLine();
  int CursorRow() const { return cursorRow_; }
  int CursorColumn() const { return cursorColumn_; }

  // --- Keyboard, time, generator -----------------------------------------------------
  Key PollKey(PollRest rest = PollRest::Stepped);
  void WaitKey(int seconds);
  void Delay(double n);
  // Pacing of drawing loops that have no Delay of their own (screen saver, farewell):
  // pauses `seconds` against the same accumulated deadline as Delay.
  void Pace(double seconds);
  // From now on the output shows at most `perSecond` pictures a second (0: one per refresh
  // of the screen, as at the start). The drawing keeps its pace; fewer of its frames are seen.
  void LimitFrameRate(double perSecond);
  float Random();
  void Randomize(float seed);
  float ClockSeconds();
  [[noreturn]] void EndProgram();

  // --- What the program says in words ------------------------------------------------
  // Hands the backend one sentence about what is shown or what has just happened.
  void Describe(std::string_view text, Said kind = Said::Event) { backend_.Describe(text, kind); }
  // Hands the backend a sound cue of what is drawn (backend.h).
  void Cue(const SoundCue& cue) { backend_.Cue(cue); }
  // Hands the backend the outline of the screen now shown (backend.h).
  void Outline(const ScreenOutline& outline) { backend_.Outline(outline); }

  std::uint32_t RandomState() const { return randomState_; }

  // --- Graphics (GraphicsMode only) ---------------------------------------------------
  void SetPixel(float x, float y, int colour);
  void SetPixel(float x, float y);
  void DrawLine(float x1, float y1, float x2, float y2, int colour);
  void DrawLineTo(float x2, float y2, int colour);
  void FillBox(float x1, float y1, float x2, float y2, int colour);
  void DrawCircle(float x, float y, float radius, int colour);
  void DrawShape(std::string_view shape);
  void FloodFill(float x, float y, int paintColour, int borderColour);
  int GetPixel(float x, float y) const;
  void CaptureBlock(float x1, float y1, float x2, float y2, BlockBuffer& block);
  void PutBlockXor(float x, float y, const BlockBuffer& block);

  // --- State for tests, tools and backends -------------------------------------------
  const Picture& CurrentPicture() const { return picture_; }
  const PenState& Pen() const { return pen_; }
  int PenColour() const { return penColour_; }
  int TurnAngle() const { return turnAngle_; }
  Backend& GetBackend() { return backend_; }

 private:
  void RequireGraphics() const;
  void ResetPen();
  void Plot(int x, int y, int colour);                          // clipped to the surface
  void RasterLine(int x1, int y1, int x2, int y2, int colour);  // clipped; first end moves first
  static int EffectiveColour(int colour);                       // -1 and 16..255 draw as 15
  void SetPen(int x, int y) { pen_ = PenState{x, y, 128, 128}; }
  // A pending entry of the flood fill: a run of `Length` pixels from `Column` on `Row`,
  // to be explored on the row above or below it.
  struct FillEntry {
    std::int16_t Row;
    std::int16_t Column;
    std::int16_t Length;
    bool Down;
  };
  void QueueFill(int row, int column, int length, bool down);
  void WriteItem(std::string_view cp866);
  void WriteCell(int row, int column, std::uint8_t character);
  void ScrollUp();
  int LastRow() const;
  // Marks the picture rows `top`..`bottom` (clipped to the surface) as changed by the
  // drawing under way; Changed then completes the change.
  void MarkRows(int top, int bottom);
  void Changed() { ++picture_.Version; }
  void Changed(int top, int bottom) {
    MarkRows(top, bottom);
    Changed();
  }
  void WaitUntil(double seconds);  // a pause of `seconds` against the deadline
  void StartPausesAfresh();        // the next pause counts from now
  void Wait(const WaitRequest& request);

  Backend& backend_;
  Picture picture_;
  KeyboardQueue keys_;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  PenState pen_;
  int penColour_ = kForegroundColour;
  int turnAngle_ = 0;
  std::uint32_t randomState_ = 0x50000;
  // Set only by the test builds' PinRandomState (display/testing/test_hooks.h).
  friend void PinRandomState(Display& display, std::uint32_t state);
  bool randomPinned_ = false;
  std::uint32_t pinnedState_ = 0;
  double delayDeadline_ = 0;
  std::uint64_t versionAtLastPoll_ = 0;
  int idlePollsInRow_ = 0;
  double idleSince_ = 0;                 // start of the current run of idle polls
  int idlePollsSince_ = 0;               // idle polls since then
  std::uint64_t pressesAtIdlePoll_ = 0;  // presses seen at the last idle poll
  bool pausedSincePoll_ = false;         // a Delay or Pace came after the last poll
  bool waitedSinceStart_ = false;        // a wait came after the pauses last started afresh
  double shortestFramePeriod_ = 0;       // set by LimitFrameRate
  // The flood fill's first-in first-out queue: a ring kept between calls so that a fill
  // allocates nothing once the ring has grown to its working size.
  std::vector<FillEntry> fillRing_;
  std::size_t fillHead_ = 0;
  std::size_t fillCount_ = 0;
};

// The screens' way of writing a text at its place: Locate, then PrintLine.
inline void WriteAt(Display& display, int row, int column, std::string_view text) {
  display.Locate(row, column);
  display.PrintLine(text);
}

}  // namespace ballistics
