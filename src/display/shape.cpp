// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The shape-string interpreter: turtle moves from the pen, turned by the persistent angle,
// with sub-pixel remainders so that rotated strokes accumulate exactly.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "display/ascii.h"
#include "display/display.h"

namespace ballistics {

namespace {

// The single-precision value of pi/180 that turns whole degrees into radians.
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr std::int64_t kPenLimit = 1'000'000'000;

[[noreturn]] void Reject() { throw DisplayError(kIllegalFunctionCall); }

// Reads the command string left to right, blanks skipped wherever they stand.
class ShapeReader {
 public:
  explicit ShapeReader(std::string_view text) : text_(text) {}

  // The next non-blank character, or '\0' at the end; `Take` consumes it.
  char Peek() {
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  bool AtEnd() { return Peek() == '\0' && at_ >= text_.size(); }
  char Take() {
    const char c = Peek();
    ++at_;
    return c;
  }

  // True when a number follows: neither a letter nor the end comes next.
  bool NumberFollows() { return !AtEnd() && !IsLetter(Peek()); }

  // "+" skipped, "-" negating, then up to five digits; the character that ends the number
  // is read again as the next command, except ";", which is consumed.
  int Number() {
    bool negative = false;
    while (!AtEnd() && (Peek() == '+' || Peek() == '-')) {
      if (Take() == '-') negative = !negative;
    }
    int value = 0;
    int digits = 0;
    while (!AtEnd() && IsDigit(Peek())) {
      value = value * 10 + (Take() - '0');
      if (++digits == 5) {
        if (!AtEnd()) Reject();
        break;
      }
    }
    if (!AtEnd() && Peek() == ';') Take();
    return negative ? -value : value;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

struct Move {
  char Letter;
  int Dx;
  int Dy;
};
constexpr Move kMoves[] = {{'U', 0, -1}, {'D', 0, 1}, {'L', -1, 0}, {'R', 1, 0},
                           {'E', 1, -1}, {'F', 1, 1}, {'G', -1, 1}, {'H', -1, -1}};

std::int64_t FloorDiv256(std::int64_t v) { return v >= 0 ? v / 256 : -((-v + 255) / 256); }

}  // namespace

void Display::DrawShape(std::string_view shape) {
  RequireGraphics();
  float ca = 1;
  float sa = 0;
  auto turn = [&] {
    const double radians = turnAngle_ * static_cast<double>(kRadiansPerDegree);
    ca = static_cast<float>(std::cos(radians));
    sa = static_cast<float>(std::sin(radians));
  };
  turn();
  bool blank = false;
  bool noUpdate = false;

  ShapeReader reader(shape);
  while (!reader.AtEnd()) {
    const char command = Upper(reader.Take());
    const Move* move = std::find_if(std::begin(kMoves), std::end(kMoves),
                                    [&](const Move& m) { return m.Letter == command; });
    if (move == std::end(kMoves)) {
      switch (command) {
        case 'B':
          blank = true;
          break;
        case 'N':
          noUpdate = true;
          break;
        case 'C': {
          if (!reader.NumberFollows()) Reject();
          const int colour = reader.Number();
          if (colour < 0 || colour > 255) Reject();
          penColour_ = EffectiveColour(colour);
          break;
        }
        case 'T': {
          if (Upper(reader.Take()) != 'A') Reject();
          if (reader.AtEnd()) Reject();
          const int angle = reader.NumberFollows() ? reader.Number() : 0;
          if (angle < -360 || angle > 360) Reject();
          turnAngle_ = angle < 0 ? angle + 360 : angle;
          turn();
          break;
        }
        default:
          Reject();
      }
      continue;
    }

    const int n = reader.NumberFollows() ? reader.Number() : 1;
    const double mx = static_cast<double>(move->Dx) * n;
    const double my = static_cast<double>(move->Dy) * n;
    // Rotated and in 1/256 pixel, the remainders added; the whole part moves the pen.
    const auto bigX = static_cast<std::int64_t>(std::nearbyint(256.0 * (mx * ca + my * sa)));
    const auto bigY = static_cast<std::int64_t>(std::nearbyint(256.0 * (my * ca - mx * sa)));
    const std::int64_t sumX = bigX + pen_.Rx;
    const std::int64_t sumY = bigY + pen_.Ry;
    const std::int64_t wholeX = FloorDiv256(sumX);
    const std::int64_t wholeY = FloorDiv256(sumY);
    // Far-off pens stay within reach of the line clipping's arithmetic.
    const auto toX = static_cast<int>(std::clamp(pen_.X + wholeX, -kPenLimit, kPenLimit));
    const auto toY = static_cast<int>(std::clamp(pen_.Y + wholeY, -kPenLimit, kPenLimit));
    if (!blank) RasterLine(toX, toY, pen_.X, pen_.Y, penColour_);
    if (!noUpdate) {
      pen_ = PenState{toX, toY, static_cast<int>(sumX - 256 * wholeX),
                      static_cast<int>(sumY - 256 * wholeY)};
    }
    blank = false;
    noUpdate = false;
  }
}

}  // namespace ballistics
