// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Shape strings from arbitrary pen, colour and turn-angle states.
//
// Input: pen x, pen y (16-bit), a colour (signed byte), a turn angle, a blank move and a
// second turn angle that leave the pen's remainders anywhere; then shape strings separated
// by newlines (up to 16), each drawn by its own DrawShape call, so state carries over between them.
//
// Every string: a rejection is DisplayError "Illegal function call" and nothing else; the
// pen's remainders stay 0..255, the angle 0..360, PenColour 0..15, every pixel 0..15; a
// string without a colour command changes pixels only to PenColour.
// A string of one move (prefixes allowed) is never rejected and draws only inside the box
// spanned by the pen and its destination, in PenColour, with both ends plotted when they
// lie on the surface; a blank move changes no pixel, a no-update move leaves the pen.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "display/ascii.h"
#include "display/display.h"
#include "fuzz_support.h"

namespace ballistics::fuzz {
namespace {

struct SingleMove {
  bool Blank = false;
  bool NoUpdate = false;
  long Count = 1;
};

// The string as one move with its prefixes, read by the shape-string syntax; nullopt when
// it is anything else.
std::optional<SingleMove> AsSingleMove(std::string_view text) {
  std::string squeezed;
  for (const char c : text) {
    if (!IsBlank(c)) squeezed += c;
  }
  SingleMove move;
  std::size_t at = 0;
  for (; at < squeezed.size(); ++at) {
    const char c = Upper(squeezed[at]);
    if (c == 'B') {
      move.Blank = true;
    } else if (c == 'N') {
      move.NoUpdate = true;
    } else {
      break;
    }
  }
  if (at == squeezed.size() ||
      std::string_view("UDLREFGH").find(Upper(squeezed[at])) == std::string_view::npos) {
    return std::nullopt;
  }
  ++at;
  if (at == squeezed.size()) return move;
  bool negative = false;
  for (; at < squeezed.size() && (squeezed[at] == '+' || squeezed[at] == '-'); ++at) {
    negative ^= squeezed[at] == '-';
  }
  long value = 0;
  int digits = 0;
  for (; at < squeezed.size() && IsDigit(squeezed[at]); ++at) {
    if (++digits <= 5) value = value * 10 + (squeezed[at] - '0');
  }
  if (digits > 5) return std::nullopt;
  if (digits < 5 && at < squeezed.size() && squeezed[at] == ';') ++at;
  if (at != squeezed.size()) return std::nullopt;
  move.Count = negative ? -value : value;
  return move;
}

bool OnSurface(long x, long y) {
  return x >= 0 && x < kSurfaceWidth && y >= 0 && y < kSurfaceHeight;
}

int PixelAt(const Display& display, long x, long y) {
  return display.CurrentPicture()
      .Pixels[static_cast<std::size_t>(y) * kSurfaceWidth + static_cast<std::size_t>(x)];
}

std::string Where(long x, long y) { return std::to_string(x) + "," + std::to_string(y); }

class ShapeRun {
 public:
  ShapeRun() : display_(backend_), shadow_(kSurfaceWidth * kSurfaceHeight, 0) {}

  void Start() {
    display_.SetMode(TextMode);
    display_.SetMode(GraphicsMode);
    std::fill(shadow_.begin(), shadow_.end(), std::uint8_t{0});
    version_ = display_.CurrentPicture().Version;
  }

  Display& Screen() { return display_; }

  // Takes the surface as it is now as the starting point of the checks.
  void Settle() {
    shadow_ = display_.CurrentPicture().Pixels;
    version_ = display_.CurrentPicture().Version;
  }

  FUZZ_CHECKER void Draw(std::string_view shape) {
    const PenState before = display_.Pen();
    const int colour = display_.PenColour();
    const std::optional<SingleMove> single = AsSingleMove(shape);
    bool rejected = false;
    try {
      display_.DrawShape(shape);
    } catch (const DisplayError& error) {
      if (std::string_view(error.what()) != kIllegalFunctionCall) {
        Fail(std::string("DrawShape rejected with \"") + error.what() + "\"");
      }
      rejected = true;
    }
    const PenState after = display_.Pen();
    if (after.Rx < 0 || after.Rx > 255 || after.Ry < 0 || after.Ry > 255) {
      Fail("pen remainders " + std::to_string(after.Rx) + "," + std::to_string(after.Ry));
    }
    if (display_.TurnAngle() < 0 || display_.TurnAngle() > 360) {
      Fail("turn angle " + std::to_string(display_.TurnAngle()));
    }
    if (display_.PenColour() < 0 || display_.PenColour() > 15) {
      Fail("pen colour " + std::to_string(display_.PenColour()));
    }
    if (single && rejected) Fail("a single move was rejected");
    if (single && single->NoUpdate &&
        (after.X != before.X || after.Y != before.Y || after.Rx != before.Rx ||
         after.Ry != before.Ry)) {
      Fail("a no-update move moved the pen");
    }

    // The box the strokes may touch: for a plain move the pen and its destination; for a
    // no-update move, whose destination is not seen, the farthest a turned move can reach.
    long left = std::min(before.X, after.X), right = std::max(before.X, after.X);
    long top = std::min(before.Y, after.Y), bottom = std::max(before.Y, after.Y);
    if (single && single->NoUpdate) {
      const long reach = std::labs(single->Count) * 3 / 2 + 2;
      left = before.X - reach, right = before.X + reach;
      top = before.Y - reach, bottom = before.Y + reach;
    }
    const bool hasColourCommand = shape.find_first_of("cC") != std::string_view::npos;

    if (display_.CurrentPicture().Version != version_) {
      version_ = display_.CurrentPicture().Version;
      const std::vector<std::uint8_t>& pixels = display_.CurrentPicture().Pixels;
      for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i % kSurfaceWidth == 0 && std::memcmp(&pixels[i], &shadow_[i], kSurfaceWidth) == 0) {
          i += kSurfaceWidth - 1;  // the row is as it was
          continue;
        }
        if (pixels[i] == shadow_[i]) continue;
        const long x = static_cast<long>(i % kSurfaceWidth),
                   y = static_cast<long>(i / kSurfaceWidth);
        if (pixels[i] > 15)
          Fail("pixel " + Where(x, y) + " has colour " + std::to_string(pixels[i]));
        if (!hasColourCommand && pixels[i] != colour) {
          Fail("pixel " + Where(x, y) + " drawn in " + std::to_string(pixels[i]) +
               ", the pen colour is " + std::to_string(colour));
        }
        if (single) {
          if (single->Blank) Fail("a blank move drew " + Where(x, y));
          if (x < left || x > right || y < top || y > bottom) {
            Fail("a move from " + Where(before.X, before.Y) + " to " + Where(after.X, after.Y) +
                 " drew " + Where(x, y));
          }
        }
        shadow_[i] = pixels[i];
      }
    }

    if (single && !single->Blank) {
      if (OnSurface(before.X, before.Y) && PixelAt(display_, before.X, before.Y) != colour) {
        Fail("the stroke's start " + Where(before.X, before.Y) + " is not drawn");
      }
      if (!single->NoUpdate && OnSurface(after.X, after.Y) &&
          PixelAt(display_, after.X, after.Y) != colour) {
        Fail("the stroke's end " + Where(after.X, after.Y) + " is not drawn");
      }
    }
  }

 private:
  NoWaitBackend backend_;
  Display display_;
  std::vector<std::uint8_t> shadow_;  // the surface as the checks last saw it
  std::uint64_t version_ = 0;
};

// -360..360, the range TA accepts.
int Angle(std::int16_t raw) { return (raw % 721 + 721) % 721 - 360; }

}  // namespace
}  // namespace ballistics::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ballistics;
  using namespace ballistics::fuzz;
  static ShapeRun run;
  FuzzInput input(data, size);
  run.Start();
  Display& display = run.Screen();

  const std::int16_t x = input.Int16();
  const std::int16_t y = input.Int16();
  const auto colour = static_cast<std::int8_t>(input.Byte());
  const int firstAngle = Angle(input.Int16());
  const int blankMove = input.Byte();
  const int angle = Angle(input.Int16());
  display.SetPixel(x, y, colour);
  display.DrawShape("ta" + std::to_string(firstAngle) + "bu" + std::to_string(blankMove) + "ta" +
                    std::to_string(angle));
  run.Settle();

  std::string_view rest = input.Rest();
  for (int strings = 0; strings < 16 && !rest.empty(); ++strings) {
    const std::size_t end = rest.find('\n');
    run.Draw(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return 0;
}
