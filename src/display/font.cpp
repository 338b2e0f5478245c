// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The font: unifont's glyphs, except the shades, box-drawing characters and blocks
// (0xB0..0xDF), which are drawn here so that neighbouring cells join into unbroken lines:
// every line runs through the cell centre to the cell edges, a single line on column 3 or
// row 7, a double line on columns 2 and 4 or rows 6 and 8.
#include "display/font.h"

namespace ballistics {
namespace font_data {
extern const std::array<std::array<std::uint8_t, 16>, 256> kUnifontGlyphs;
}  // namespace font_data

namespace {

constexpr int kCentreX = 3;
constexpr int kCentreY = 7;

// The arms of a line character: 0 none, 1 single, 2 double.
struct Arms {
  int Up, Down, Left, Right;
};

// 0xB3..0xDA in code order.
constexpr Arms kLineArms[] = {
    {1, 1, 0, 0},  // B3 │
    {1, 1, 1, 0},  // B4 ┤
    {1, 1, 2, 0},  // B5 ╡
    {2, 2, 1, 0},  // B6 ╢
    {0, 2, 1, 0},  // B7 ╖
    {0, 1, 2, 0},  // B8 ╕
    {2, 2, 2, 0},  // B9 ╣
    {2, 2, 0, 0},  // BA ║
    {0, 2, 2, 0},  // BB ╗
    {2, 0, 2, 0},  // BC ╝
    {2, 0, 1, 0},  // BD ╜
    {1, 0, 2, 0},  // BE ╛
    {0, 1, 1, 0},  // BF ┐
    {1, 0, 0, 1},  // C0 └
    {1, 0, 1, 1},  // C1 ┴
    {0, 1, 1, 1},  // C2 ┬
    {1, 1, 0, 1},  // C3 ├
    {0, 0, 1, 1},  // C4 ─
    {1, 1, 1, 1},  // C5 ┼
    {1, 1, 0, 2},  // C6 ╞
    {2, 2, 0, 1},  // C7 ╟
    {2, 0, 0, 2},  // C8 ╚
    {0, 2, 0, 2},  // C9 ╔
    {2, 0, 2, 2},  // CA ╩
    {0, 2, 2, 2},  // CB ╦
    {2, 2, 0, 2},  // CC ╠
    {0, 0, 2, 2},  // CD ═
    {2, 2, 2, 2},  // CE ╬
    {1, 0, 2, 2},  // CF ╧
    {2, 0, 1, 1},  // D0 ╨
    {0, 1, 2, 2},  // D1 ╤
    {0, 2, 1, 1},  // D2 ╥
    {2, 0, 0, 1},  // D3 ╙
    {1, 0, 0, 2},  // D4 ╘
    {0, 1, 0, 2},  // D5 ╒
    {0, 2, 0, 1},  // D6 ╓
    {2, 2, 1, 1},  // D7 ╫
    {1, 1, 2, 2},  // D8 ╪
    {1, 0, 1, 0},  // D9 ┘
    {0, 1, 0, 1},  // DA ┌
};

class GlyphCanvas {
 public:
  // Not inlined: GCC 12 at -O3 vectorises the runs into four-byte writes and then warns,
  // wrongly, that they overflow the glyph. The glyphs are made once, so speed is no matter.
  [[gnu::noinline]] void Set(int x, int y) { glyph_[y] |= static_cast<std::uint8_t>(0x80 >> x); }
  void HorizontalRun(int y, int x1, int x2) {
    for (int x = x1; x <= x2; ++x) Set(x, y);
  }
  void VerticalRun(int x, int y1, int y2) {
    for (int y = y1; y <= y2; ++y) Set(x, y);
  }
  const Glyph& Result() const { return glyph_; }

 private:
  Glyph glyph_{};
};

// Double lines are the outline of a corridor three pixels wide along the double arms:
// the corridor's pixels that touch (also diagonally) a pixel outside it. Beyond the cell
// edge the corridor continues straight, so its open ends stay open.
void DrawDoubleArms(const Arms& arms, GlyphCanvas& canvas) {
  bool corridor[16][8] = {};
  auto fill = [&](int x1, int x2, int y1, int y2) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) corridor[y][x] = true;
  };
  const bool doubleVertical = arms.Up == 2 || arms.Down == 2;
  const bool doubleHorizontal = arms.Left == 2 || arms.Right == 2;
  if (arms.Up == 2) fill(kCentreX - 1, kCentreX + 1, 0, kCentreY);
  if (arms.Down == 2) fill(kCentreX - 1, kCentreX + 1, kCentreY, 15);
  if (arms.Left == 2) fill(0, kCentreX, kCentreY - 1, kCentreY + 1);
  if (arms.Right == 2) fill(kCentreX, 7, kCentreY - 1, kCentreY + 1);
  if (doubleVertical && doubleHorizontal) {
    fill(kCentreX - 1, kCentreX + 1, kCentreY - 1, kCentreY + 1);
  }
  auto inside = [&](int x, int y) {
    x = x < 0 ? 0 : (x > 7 ? 7 : x);
    y = y < 0 ? 0 : (y > 15 ? 15 : y);
    return corridor[y][x];
  };
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (!corridor[y][x]) continue;
      bool edge = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) edge = edge || !inside(x + dx, y + dy);
      if (edge) canvas.Set(x, y);
    }
  }
}

// A single arm runs from the cell edge to the centre; it meets a double line crossing its
// way at the near one of the pair, and a straight single line passes right through.
void DrawSingleArms(const Arms& arms, GlyphCanvas& canvas) {
  const bool doubleVertical = arms.Up == 2 || arms.Down == 2;
  const bool doubleHorizontal = arms.Left == 2 || arms.Right == 2;
  if (arms.Up == 1 && arms.Down == 1) {
    canvas.VerticalRun(kCentreX, 0, 15);
  } else {
    if (arms.Up == 1) canvas.VerticalRun(kCentreX, 0, kCentreY - (doubleHorizontal ? 1 : 0));
    if (arms.Down == 1) canvas.VerticalRun(kCentreX, kCentreY + (doubleHorizontal ? 1 : 0), 15);
  }
  if (arms.Left == 1 && arms.Right == 1) {
    canvas.HorizontalRun(kCentreY, 0, 7);
  } else {
    if (arms.Left == 1) canvas.HorizontalRun(kCentreY, 0, kCentreX - (doubleVertical ? 1 : 0));
    if (arms.Right == 1) canvas.HorizontalRun(kCentreY, kCentreX + (doubleVertical ? 1 : 0), 7);
  }
}

Glyph LineGlyph(const Arms& arms) {
  GlyphCanvas canvas;
  DrawDoubleArms(arms, canvas);
  DrawSingleArms(arms, canvas);
  return canvas.Result();
}

// Shades and blocks tile seamlessly: the patterns repeat every two rows and four columns.
Glyph PatternGlyph(std::uint8_t evenRow, std::uint8_t oddRow, int firstRow, int lastRow) {
  Glyph glyph{};
  for (int y = firstRow; y <= lastRow; ++y) glyph[y] = y % 2 == 0 ? evenRow : oddRow;
  return glyph;
}

std::array<Glyph, 256> MakeFont() {
  std::array<Glyph, 256> font = font_data::kUnifontGlyphs;
  font[0xB0] = PatternGlyph(0x88, 0x22, 0, 15);  // ░
  font[0xB1] = PatternGlyph(0xAA, 0x55, 0, 15);  // ▒
  font[0xB2] = PatternGlyph(0x77, 0xDD, 0, 15);  // ▓
  for (int code = 0xB3; code <= 0xDA; ++code) font[code] = LineGlyph(kLineArms[code - 0xB3]);
  font[0xDB] = PatternGlyph(0xFF, 0xFF, 0, 15);  // █
  font[0xDC] = PatternGlyph(0xFF, 0xFF, 8, 15);  // ▄
  font[0xDD] = PatternGlyph(0xF0, 0xF0, 0, 15);  // ▌
  font[0xDE] = PatternGlyph(0x0F, 0x0F, 0, 15);  // ▐
  font[0xDF] = PatternGlyph(0xFF, 0xFF, 0, 7);   // ▀
  return font;
}

}  // namespace

const std::array<Glyph, 256>& Font8x16() {
  static const std::array<Glyph, 256> font = MakeFont();
  return font;
}

}  // namespace ballistics
