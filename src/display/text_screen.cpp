// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text output: the cursor, the fit rule that keeps an item on one row where it can, the
// scrolling of the ScrollArea, and the cells drawn in either display mode.
#include <algorithm>

#include "display/cp866.h"
#include "display/display.h"
#include "display/font.h"
#include "display/number_format.h"

namespace ballistics {

void Picture::Render(std::vector<std::uint8_t>& out) const {
  if (Mode == GraphicsMode) {
    out.assign(Pixels.begin(), Pixels.end());
    return;
  }
  const auto& font = Font8x16();
  out.assign(static_cast<std::size_t>(kSurfaceWidth) * kTextRows * kCellHeight, 0);
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const Glyph& glyph = font[Cells[row * kTextColumns + column]];
      for (int y = 0; y < kCellHeight; ++y) {
        std::uint8_t* line = &out[(row * kCellHeight + y) * kSurfaceWidth + column * kCellWidth];
        for (int x = 0; x < kCellWidth; ++x) {
          if (glyph[y] & (0x80 >> x)) line[x] = kTextModeColour;
        }
      }
    }
  }
}

void Display::Locate(int row, int column) {
  if (row < 1 || row > LastRow() || column < 1 || column > kTextColumns) {
    throw DisplayError(kIllegalFunctionCall);
  }
  cursorRow_ = row;
  cursorColumn_ = column;
}

void Display::PrintText(std::string_view text) { WriteItem(Utf8ToCp866(text)); }

void Display::PrintLine(std::string_view text) {
  PrintText(text);
  NewLine();
}

void Display::PrintNumber(float value) { WriteItem(FormatNumber(value)); }

void Display::PrintNumber(int value) { WriteItem(FormatInteger(value)); }

void Display::NewLine() {
  cursorColumn_ = 1;
  const int lastScrollRow = LastRow() - 1;
  if (cursorRow_ >= LastRow()) {
    // The last row lies outside the ScrollArea: the cursor comes back into it.
    cursorRow_ = lastScrollRow;
    ScrollUp();
  } else if (cursorRow_ < lastScrollRow) {
    ++cursorRow_;
  } else {
    ScrollUp();
  }
}

int Display::LastRow() const { return picture_.Rows(); }

void Display::WriteItem(std::string_view cp866) {
  if (cp866.empty()) return;
  const int room = kTextColumns + 1 - cursorColumn_;
  if (cursorColumn_ != 1 && static_cast<int>(cp866.size()) > room) NewLine();
  for (const char character : cp866) {
    if (cursorColumn_ > kTextColumns) NewLine();
    WriteCell(cursorRow_, cursorColumn_, static_cast<std::uint8_t>(character));
    ++cursorColumn_;
  }
  Changed();
}

void Display::WriteCell(int row, int column, std::uint8_t character) {
  picture_.Cells[(row - 1) * kTextColumns + (column - 1)] = character;
  // The cell's 16 picture rows, in either mode (text mode renders the cells).
  MarkRows((row - 1) * kCellHeight, row * kCellHeight - 1);
  if (picture_.Mode != GraphicsMode) return;
  // Text in the graphics mode is opaque: the whole cell is redrawn, white on black.
  const Glyph& glyph = Font8x16()[character];
  std::uint8_t* cell =
      &picture_.Pixels[(row - 1) * kCellHeight * kSurfaceWidth + (column - 1) * kCellWidth];
  for (int y = 0; y < kCellHeight; ++y, cell += kSurfaceWidth) {
    for (int x = 0; x < kCellWidth; ++x) {
      cell[x] = (glyph[y] & (0x80 >> x)) ? kForegroundColour : 0;
    }
  }
}

void Display::ScrollUp() {
  // The ScrollArea is every row but the last; its top row is lost, its last row cleared.
  const int areaRows = LastRow() - 1;
  auto cells = picture_.Cells.begin();
  std::copy(cells + kTextColumns, cells + areaRows * kTextColumns, cells);
  std::fill(cells + (areaRows - 1) * kTextColumns, cells + areaRows * kTextColumns,
            std::uint8_t{' '});
  if (picture_.Mode == GraphicsMode) {
    const int rowPixels = kCellHeight * kSurfaceWidth;
    auto pixels = picture_.Pixels.begin();
    std::copy(pixels + rowPixels, pixels + areaRows * rowPixels, pixels);
    std::fill(pixels + (areaRows - 1) * rowPixels, pixels + areaRows * rowPixels, std::uint8_t{0});
  }
  Changed(0, areaRows * kCellHeight - 1);
}

}  // namespace ballistics
