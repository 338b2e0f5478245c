// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser backend. The index buffer is turned into colours only here, the rows a drawing
// changed alone, and shown at most once per refresh of the screen. A sleep is one of the
// page's timers, of whole milliseconds; a long stretch of work without one yields to the page.
#include "display/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "display/cp866.h"
#include "display/keys.h"
#include "display/output/layout.h"
#include "display/output/pixels.h"

extern "C" {
void web_start(const void* pixels, int width, int height);
void web_sleep(double ms, int onKey);
int web_take_press();
double web_frame_period();
void web_present(int height, int top, int bottom, int left, int right);
double web_time_of_day();
void web_end(const char* message, int isError);
void web_describe(const char* text, int length);
void web_text(const char* text, int length);
void web_outline(int role, const char* title, int titleLength, const char* items, int itemsLength,
                 int selected, const char* keys, int keysLength);
void web_waiting(int forUser);
void web_cue(int kind, double pan, double height, double metres, int hit);
#if defined(BALLISTICS_WEB_TEST)
void web_test_state(int idle, double version, double shownVersion, double presses, double waits);
void web_test_key(int first, int second, int length);
#endif

// The page's layout: where the picture of `pictureHeight` rows stands in an area of `width` x
// `height` device pixels, and how the canvas enlarges it, its backing at most `maxBacking`
// pixels on a side. Gives the frame's width and height, the canvas's enlargement across and
// down (1 x 1 when the frame is a whole multiple, which the browser then enlarges itself) and
// whether it is one.
EMSCRIPTEN_KEEPALIVE const int* web_layout(int width, int height, int pictureHeight,
                                           int maxBacking) {
  using namespace ballistics;
  static int result[5];
  const PresentRect rect = FitPicture(width, height);
  const Enlargement enlargement =
      EnlargementFor(rect, kSurfaceWidth, pictureHeight, maxBacking, maxBacking);
  result[0] = rect.Width;
  result[1] = rect.Height;
  result[2] = enlargement.Whole ? 1 : enlargement.Across;
  result[3] = enlargement.Whole ? 1 : enlargement.Down;
  result[4] = enlargement.Whole ? 1 : 0;
  return result;
}
}

namespace ballistics {

namespace {

// The program never keeps the page from drawing or taking keys for longer than about a frame.
constexpr double kLongestBusyStretch = 1.0 / 60;

// The first and last column at which a row of `indices` differs from the row `shown`, or
// nothing when the two are equal. Most of a changed row is as shown (a ring, a plane's edge):
// the ends are found eight indices at a time.
std::optional<std::pair<int, int>> ChangedColumns(const std::uint8_t* indices,
                                                  const std::uint8_t* shown) {
  constexpr int kWord = sizeof(std::uint64_t);
  static_assert(kSurfaceWidth % kWord == 0);
  const auto sameWord = [&](int x) { return std::memcmp(indices + x, shown + x, kWord) == 0; };
  int left = 0;
  while (left < kSurfaceWidth && sameWord(left)) left += kWord;
  if (left == kSurfaceWidth) return std::nullopt;
  while (indices[left] == shown[left]) ++left;
  int right = kSurfaceWidth - kWord;
  while (sameWord(right)) right -= kWord;
  right += kWord - 1;
  while (indices[right] == shown[right]) --right;
  return std::pair{left, right};
}

// The kinds of press the page hands over (the third, 0, is a press that yields no key).
constexpr int kPressCharacter = 1;
constexpr int kPressScanCode = 2;

}  // namespace

// The pixels and the indices shown need no first value: the first picture is converted whole
// before the page shows any of them.
WebBackend::WebBackend()
    : pixels_(new std::uint32_t[static_cast<std::size_t>(kSurfaceWidth) * kSurfaceHeight]),
      shown_(new std::uint8_t[static_cast<std::size_t>(kSurfaceWidth) * kSurfaceHeight]) {
  web_start(pixels_.get(), kSurfaceWidth, kSurfaceHeight);
}

double WebBackend::Now() { return emscripten_get_now() / 1000.0; }

double WebBackend::TimeOfDay() { return web_time_of_day(); }

void WebBackend::ShowEnd(const char* message, bool isError) { web_end(message, isError ? 1 : 0); }

void WebBackend::Drain() {
  KeyboardQueue& keys = *keys_;
  for (int press = web_take_press(); press >= 0; press = web_take_press()) {
    const int kind = press >> 24;
    const int value = press & 0xFFFFFF;
    Key key;
    if (kind == kPressScanCode) {
      key = Key::Named(static_cast<std::uint8_t>(value));
    } else if (kind == kPressCharacter) {
      // Control characters come only as the keys that type them (Esc, Enter, Backspace, Tab).
      const auto c = static_cast<char32_t>(value);
      if (IsKeyCharacter(c) || (c >= 0x20 && c != 0x7F)) {
        if (const std::optional<std::uint8_t> code = UnicodeToCp866(c)) {
          key = Key::Character(*code);
        }
      }
    }
    keys.Press(key);  // a character the program cannot show still ends a wait for a key
#if defined(BALLISTICS_WEB_TEST)
    // The key log's form: (character, 0, 1), (0, scan code, 2), or (0, 0, 0) for no key.
    web_test_key(key.IsCharacter() ? key.Code() : 0, key.IsNamed() ? key.Code() : 0,
                 key.IsCharacter() ? 1
                 : key.IsNamed()   ? 2
                                   : 0);
#endif
  }
}

FrameTiming WebBackend::Present() {
  const Picture& picture = *picture_;
  if (!schedule_.Pending(picture)) return {kNoDeadline, schedule_.Period()};
  schedule_.SetPeriod(web_frame_period());
  // Held back until then.
  if (Now() < schedule_.NextFrameTime()) return {schedule_.NextFrameTime(), schedule_.Period()};
  const int height = picture.Height();
  const std::uint8_t* indices = PictureIndices(picture, indices_);
  // Only the pixels that differ from those shown are converted, and the canvas takes the
  // rectangle around them in one put (what lies between is already as shown), so that the
  // browser makes one frame of it. The browser's cost of a frame grows with that rectangle:
  // a ring of the screen saver or of the title changes a thin line of pixels in most rows,
  // the plane of the pass a small block.
  int top = height;
  int bottom = -1;
  int left = kSurfaceWidth;
  int right = -1;
  const auto convert = [&](int y, int from, int to) {
    const std::size_t at =
        static_cast<std::size_t>(y) * kSurfaceWidth + static_cast<std::size_t>(from);
    const auto count = static_cast<std::size_t>(to - from + 1);
    ToPixels(indices + at, count, kRgbaBytePalette, pixels_.get() + at);
    std::memcpy(shown_.get() + at, indices + at, count);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
    left = std::min(left, from);
    right = std::max(right, to);
  };
  const bool whole = schedule_.Whole(picture);
  ForEachChangedBand(picture, whole, schedule_.ShownVersion(), [&](int first, int last) {
    for (int y = first; y <= last; ++y) {
      if (whole) {
        convert(y, 0, kSurfaceWidth - 1);
      } else if (const auto columns =
                     ChangedColumns(indices + static_cast<std::size_t>(y) * kSurfaceWidth,
                                    shown_.get() + static_cast<std::size_t>(y) * kSurfaceWidth)) {
        convert(y, columns->first, columns->second);
      }
    }
  });
  if (bottom >= top) web_present(height, top, bottom, left, right);
  ShowText(picture);
  schedule_.Shown(picture, Now());
  return {kNoDeadline, schedule_.Period()};
}

void WebBackend::BeginWait(const WaitRequest& request, const Picture& picture,
                           KeyboardQueue& keys) {
  ++waits_;
  request_ = request;
  picture_ = &picture;
  keys_ = &keys;
  // Told before the presses are taken: the page counts a key taken in a wait for the user as
  // one that the next description answers.
  if (request.ForUser != waitingForUser_) {
    waitingForUser_ = request.ForUser;
    web_waiting(waitingForUser_ ? 1 : 0);
  }
  schedule_.SetShortestPeriod(request.ShortestFramePeriod);
}

void WebBackend::Gather() {
  Drain();
  // The page draws and takes keys only while the program sleeps.
  if (Now() - lastYield_ > kLongestBusyStretch) Suspend(0, false);
}

// The page's timers count whole milliseconds: a sleep lasts at least one, so that a loop of
// short sleeps does not spin on yields.
void WebBackend::Sleep(double until, bool untilKey) {
  Suspend(std::isinf(until) ? -1.0 : std::max(1.0, std::ceil((until - Now()) * 1000.0)), untilKey);
}

// Lets the page run for `ms` milliseconds (0: a yield of its own, without the timers' clamp;
// negative: until woken), ending early at a key press when `onKey`; then takes the presses.
void WebBackend::Suspend(double ms, bool onKey) {
  Publish();
  web_sleep(ms, onKey ? 1 : 0);
  lastYield_ = Now();
  Drain();
}

void WebBackend::Describe(std::string_view text, Said kind) {
  (void)kind;
  web_describe(text.data(), static_cast<int>(text.size()));
}

void WebBackend::Outline(const ScreenOutline& outline) {
  // The page knows the roles by their numbers in this order (BallisticsPage.outline).
  static_assert(
      static_cast<int>(OutlineRole::None) == 0 && static_cast<int>(OutlineRole::Page) == 1 &&
      static_cast<int>(OutlineRole::Menu) == 2 && static_cast<int>(OutlineRole::Dialog) == 3);
  std::string items;
  int selected = -1;
  for (std::size_t i = 0; i < outline.Items.size(); ++i) {
    if (i > 0) items += '\n';  // the items are single lines
    items += outline.Items[i].Text;
    if (outline.Items[i].Selected) selected = static_cast<int>(i);
  }
  web_outline(static_cast<int>(outline.Role), outline.Title.data(),
              static_cast<int>(outline.Title.size()), items.data(), static_cast<int>(items.size()),
              selected, outline.Keys.data(), static_cast<int>(outline.Keys.size()));
}

void WebBackend::Cue(const SoundCue& cue) {
  // The page knows the kinds by their numbers in this order (BallisticsPage.cue).
  static_assert(static_cast<int>(CueKind::House) == 0 && static_cast<int>(CueKind::Plane) == 1 &&
                static_cast<int>(CueKind::Closing) == 2 &&
                static_cast<int>(CueKind::Release) == 3 && static_cast<int>(CueKind::Fall) == 4 &&
                static_cast<int>(CueKind::Impact) == 5 && static_cast<int>(CueKind::Quiet) == 6);
  web_cue(static_cast<int>(cue.Kind), cue.Pan, cue.Height, cue.Metres, cue.Hit ? 1 : 0);
}

void WebBackend::ShowText(const Picture& picture) {
  const std::size_t cells = static_cast<std::size_t>(picture.Rows()) * kTextColumns;
  if (textShown_ && shownCells_.size() == cells &&
      std::equal(shownCells_.begin(), shownCells_.end(), picture.Cells.begin())) {
    return;
  }
  shownCells_.assign(picture.Cells.begin(), picture.Cells.begin() + static_cast<long>(cells));
  textShown_ = true;
  // Row by row, without the frames' lines and the blanks around the words; empty rows left
  // out, so that the reading keys go from one line of text to the next.
  std::string text;
  for (int row = 1; row <= picture.Rows(); ++row) {
    std::string line(kTextColumns, ' ');
    for (int column = 1; column <= kTextColumns; ++column) {
      const std::uint8_t cell = picture.Cell(row, column);
      const char32_t c = Cp866ToUnicode(cell);
      const bool frame = (c >= 0x2500 && c <= 0x257F) || c == 0x221A;  // box lines, the root
      if (!frame) line[static_cast<std::size_t>(column - 1)] = static_cast<char>(cell);
    }
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    const std::size_t last = line.find_last_not_of(' ');
    text += Cp866ToUtf8(std::string_view(line).substr(first, last - first + 1)) + "\n";
  }
  web_text(text.data(), static_cast<int>(text.size()));
}

void WebBackend::Publish() {
#if defined(BALLISTICS_WEB_TEST)
  // Idle is the program's own state, not a quiet moment: it waits for the user (a wait for a
  // key, or a loop of polls that has settled), no picture is held back, and a loop of polls
  // has no key left to read.
  const bool idle = request_.ForUser && !schedule_.Pending(*picture_) &&
                    (request_.Kind == WaitKind::KeyPress || keys_->Empty());
  web_test_state(idle ? 1 : 0, static_cast<double>(picture_->Version),
                 static_cast<double>(schedule_.ShownVersion()),
                 static_cast<double>(keys_->Presses()), static_cast<double>(waits_));
#endif
}

}  // namespace ballistics
