// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text output: the fit rule, NewLine and the scrolling ScrollArea in both modes, opaque cells
// in the graphics mode, the text-mode picture, and the code page 866 conversions.
#include <gtest/gtest.h>

#include <string>

#include "display/cp866.h"
#include "display/display.h"
#include "display/font.h"
#include "display/headless/headless_backend.h"

namespace ballistics {
namespace {

// Each test gets its own backend and display, and one that sets no mode runs in the text mode the
// display starts in. Row and Pixel read the current picture, so after SetMode they look at the new
// mode's screen.
class TextScreenTest : public ::testing::Test {
 protected:
  // The characters of a text row, as UTF-8, with the trailing blanks cut off.
  std::string Row(int row) const {
    std::string cells;
    for (int column = 1; column <= kTextColumns; ++column) {
      cells += static_cast<char>(display_.CurrentPicture().Cell(row, column));
    }
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string is
    // erased and Row returns "". A blank that a test printed at the end of a row is cut as well,
    // so only the cursor shows it.
    cells.erase(cells.find_last_not_of(' ') + 1);
    return Cp866ToUtf8(cells);
  }
  // Unlike the text cells, which count from 1, pixels count from 0 and lie row after row: text row
  // r covers y from (r - 1) * 16 to r * 16 - 1.
  int Pixel(int x, int y) const { return display_.CurrentPicture().Pixels[y * kSurfaceWidth + x]; }
  void ExpectCursor(int row, int column) const {
    EXPECT_EQ(display_.CursorRow(), row);
    EXPECT_EQ(display_.CursorColumn(), column);
  }
  // An exception of another type is not caught here and fails the test by itself.
  void ExpectIllegal(auto call) {
    try {
      call();
      ADD_FAILURE() << "accepted";
    } catch (const DisplayError& error) {
      EXPECT_STREQ(error.what(), kIllegalFunctionCall);
    }
  }

  // Declared before display_, which is constructed with a reference to it: members are built in
  // this order and destroyed in reverse.
  HeadlessBackend backend_;
  Display display_{backend_};
};

TEST_F(TextScreenTest, LocateAcceptsTheScreenOfEachMode) {
  const struct {
    DisplayMode Mode;
    int Row, Column;
    bool Accepted;
  } cases[] = {
      {TextMode, 1, 1, true},       {TextMode, 25, 80, true},     {TextMode, 26, 1, false},
      {TextMode, 0, 1, false},      {TextMode, 1, 0, false},      {TextMode, 1, 81, false},
      {GraphicsMode, 30, 80, true}, {GraphicsMode, 31, 1, false}, {GraphicsMode, 1, 81, false},
      {GraphicsMode, -1, 5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Row << "," << c.Column);
    display_.SetMode(c.Mode);
    // A known position first, so that a rejected Locate can be shown to leave the cursor where it
    // was.
    display_.Locate(2, 3);
    if (c.Accepted) {
      display_.Locate(c.Row, c.Column);
      ExpectCursor(c.Row, c.Column);
    } else {
      ExpectIllegal([&] { display_.Locate(c.Row, c.Column); });
      ExpectCursor(2, 3);
    }
  }
}

TEST_F(TextScreenTest, FullRowLineEndsOnTheNextRow) {
  display_.Locate(1, 1);
  // The 80 characters end past column 80 with the move still pending. The line end takes up that
  // move instead of adding a second one, so the cursor is on row 2, not row 3.
  display_.PrintLine(std::string(79, '=') + "|");
  EXPECT_EQ(Row(1), std::string(79, '=') + "|");
  EXPECT_EQ(Row(2), "");
  ExpectCursor(2, 1);
}

TEST_F(TextScreenTest, ItemThatDoesNotFitStartsOnTheNextRow) {
  display_.Locate(1, 60);
  display_.PrintText("Плох.:");
  display_.PrintNumber(123.0f);
  display_.PrintText(":");
  display_.PrintNumber(123.0f);
  // 60 + 6 for the text, + 5 for " 123 ", + 1 for the colon, + 5 again = 77. That leaves columns
  // 77 to 80, four cells, and the next item needs five.
  ExpectCursor(1, 77);
  display_.PrintText(":Хор.");
  EXPECT_EQ(Row(1), std::string(59, ' ') + "Плох.: 123 : 123");
  EXPECT_EQ(Row(2), ":Хор.");
  ExpectCursor(2, 6);
}

TEST_F(TextScreenTest, ItemThatFillsTheRoomExactlyStaysAndLeavesThePastTheEndColumn) {
  display_.Locate(3, 76);
  display_.PrintText("abcde");
  ExpectCursor(3, 81);
  display_.PrintText("");  // nothing, not even the pending move
  ExpectCursor(3, 81);
  display_.PrintNumber(7);  // room 0: any item goes to the next row
  EXPECT_EQ(Row(3), std::string(75, ' ') + "abcde");
  EXPECT_EQ(Row(4), " 7");
  // " 7 " takes three cells; its trailing blank counts for the cursor though Row cuts it off.
  ExpectCursor(4, 4);
}

TEST_F(TextScreenTest, NumberIsOneItem) {
  display_.Locate(5, 76);
  display_.PrintNumber(1273.0f);  // " 1273 " needs 6 cells, 5 are left
  EXPECT_EQ(Row(5), "");
  EXPECT_EQ(Row(6), " 1273");
  ExpectCursor(6, 7);
}

TEST_F(TextScreenTest, LongItemRunsOnFromWhereItStarts) {
  const std::string digits =
      "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567"
      "89";  // 90 characters
  display_.Locate(3, 1);
  display_.PrintText(digits);  // at column 1: not moved, runs on
  EXPECT_EQ(Row(3), digits.substr(0, 80));
  EXPECT_EQ(Row(4), digits.substr(80));
  // 80 of the 90 characters fill row 3, the other 10 end in column 10 of row 4.
  ExpectCursor(4, 11);
  display_.Locate(10, 5);
  display_.PrintText(digits);  // elsewhere: a fresh row first, then it runs on
  EXPECT_EQ(Row(10), "");
  EXPECT_EQ(Row(11), digits.substr(0, 80));
  EXPECT_EQ(Row(12), digits.substr(80));
}

TEST_F(TextScreenTest, EmptyLineIsANewLine) {
  display_.Locate(7, 30);
  display_.PrintLine("");
  ExpectCursor(8, 1);
  EXPECT_EQ(Row(7), "");
}

TEST_F(TextScreenTest, UnknownCharacterIsRejectedBeforeAnythingIsWritten) {
  display_.Locate(2, 2);
  // "a" and "b" are valid, so the empty row below shows that the whole item is converted before
  // its first cell is written.
  ExpectIllegal([&] { display_.PrintText("ab€"); });
  ExpectIllegal([&] { display_.PrintLine("\xD0"); });  // a cut-off UTF-8 sequence
  EXPECT_EQ(Row(2), "");
  ExpectCursor(2, 2);
}

// Rows labelled with their number, in the current mode.
void LabelRows(Display& display, int rows) {
  for (int row = 1; row <= rows; ++row) {
    display.Locate(row, 1);
    // PrintText, not PrintLine: a line end on the last rows would scroll the labels already
    // written.
    display.PrintText("row" + std::to_string(row));
  }
}

TEST_F(TextScreenTest, ScrollAreaScrollsBelowItsLastRowInTextMode) {
  LabelRows(display_, 25);
  display_.Locate(24, 1);
  display_.NewLine();  // the last row of the ScrollArea: the area moves up, the row stays
  ExpectCursor(24, 1);
  EXPECT_EQ(Row(1), "row2");
  EXPECT_EQ(Row(23), "row24");
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(Row(25), "row25");

  display_.Locate(25, 10);
  display_.PrintLine("end");  // on the last row of the screen: back into the area, which moves
  ExpectCursor(24, 1);
  EXPECT_EQ(Row(1), "row3");
  EXPECT_EQ(Row(22), "row24");
  EXPECT_EQ(Row(23), "");
  // Row 24 was already blank from the first scroll. That blank moved up to row 23, and this scroll
  // cleared a new one.
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(Row(25), "row25    end");

  display_.Locate(23, 1);
  display_.NewLine();  // above the area's last row: plain move
  ExpectCursor(24, 1);
  EXPECT_EQ(Row(1), "row3");
}

TEST_F(TextScreenTest, ScrollMovesPixelsAndCellsInGraphicsMode) {
  display_.SetMode(GraphicsMode);
  // A colour other than 0, so that pixels cleared by the scroll differ from those that were moved
  // or left alone.
  display_.FillBox(0, 0, 639, 479, 4);
  LabelRows(display_, 30);
  display_.SetPixel(600, 20, 14);  // row 2
  display_.SetPixel(600, 463, 2);  // row 29, its lowest pixel row
  display_.SetPixel(600, 470, 5);  // row 30
  display_.Locate(30, 1);
  display_.PrintLine("x");
  ExpectCursor(29, 1);
  EXPECT_EQ(Row(1), "row2");
  EXPECT_EQ(Row(28), "row29");
  EXPECT_EQ(Row(29), "");
  EXPECT_EQ(Row(30), "xow30");
  // The area is rows 1 to 29, y 0 to 463, and moves up by one cell of 16 pixels: 20 becomes 4, and
  // 463 becomes 447.
  EXPECT_EQ(Pixel(600, 4), 14);
  EXPECT_EQ(Pixel(600, 20), 4);
  EXPECT_EQ(Pixel(600, 447), 2);
  for (int y = 448; y < 464; ++y) {
    for (int x = 0; x < kSurfaceWidth; ++x) ASSERT_EQ(Pixel(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(Pixel(600, 470), 5);  // the last row does not move
  EXPECT_EQ(Pixel(600, 464), 4);
  // The label "row2" now lies in row 1, glyph for glyph.
  const auto& font = Font8x16();
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      // The high bit of a font byte is the leftmost pixel. "w" is the third letter of the label,
      // so its cell starts at x = 16.
      const bool on = font['w'][y] & (0x80 >> x);
      EXPECT_EQ(Pixel(16 + x, y), on ? 15 : 0);
    }
  }
}

TEST_F(TextScreenTest, GraphicsCellsAreOpaque) {
  display_.SetMode(GraphicsMode);
  display_.FillBox(0, 0, 639, 479, 4);
  display_.Locate(2, 3);
  // The blank is part of the test: its cell must be painted with colour 0 over the box, not
  // skipped.
  display_.PrintText("Ж ");
  EXPECT_EQ(display_.CurrentPicture().Cell(2, 3), 0x86);
  const auto& font = Font8x16();
  int glyphPixels = 0;
  for (int y = 16; y < 32; ++y) {
    for (int x = 16; x < 32; ++x) {
      const std::uint8_t character = x < 24 ? 0x86 : ' ';
      const bool on = font[character][y - 16] & (0x80 >> (x % 8));
      glyphPixels += on;
      ASSERT_EQ(Pixel(x, y), on ? 15 : 0) << x << "," << y;
    }
  }
  // Guards the comparison above, which an empty glyph would pass too.
  EXPECT_GT(glyphPixels, 10);
  EXPECT_EQ(Pixel(15, 20), 4);  // the cells around keep the picture
  EXPECT_EQ(Pixel(32, 20), 4);
  EXPECT_EQ(Pixel(20, 15), 4);
  EXPECT_EQ(Pixel(20, 32), 4);
}

TEST_F(TextScreenTest, TextModePictureIsLightGreyOnBlack) {
  display_.Locate(25, 80);
  display_.PrintText("█");
  display_.Locate(1, 1);
  display_.PrintText("A");
  std::vector<std::uint8_t> picture;
  display_.CurrentPicture().Render(picture);
  ASSERT_EQ(picture.size(), static_cast<std::size_t>(640 * 400));
  const auto& font = Font8x16();
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < 2 * kCellWidth; ++x) {
      const bool on = x < 8 && (font['A'][y] & (0x80 >> x));
      ASSERT_EQ(picture[y * 640 + x], on ? 7 : 0) << x << "," << y;
    }
  }
  // Row 25 starts at y = 24 * 16 = 384 and column 80 at x = 79 * 8 = 632; x = 631 below belongs to
  // the blank cell beside it.
  EXPECT_EQ(picture[384 * 640 + 632], 7);  // the full block in the bottom right cell
  EXPECT_EQ(picture[399 * 640 + 639], 7);
  EXPECT_EQ(picture[399 * 640 + 631], 0);

  display_.SetMode(GraphicsMode);
  display_.SetPixel(5, 470, 9);
  // The same vector is used again, so Render must resize it from 400 to 480 lines.
  display_.CurrentPicture().Render(picture);
  ASSERT_EQ(picture.size(), static_cast<std::size_t>(640 * 480));
  EXPECT_EQ(picture[470 * 640 + 5], 9);
}

TEST(Cp866Test, EveryCodeRoundTripsThroughUtf8) {
  std::string all;
  for (int code = 0; code < 256; ++code) all += static_cast<char>(code);
  // The string holds a zero byte for code 0, so both conversions must go by its length and not
  // stop there.
  EXPECT_EQ(Utf8ToCp866(Cp866ToUtf8(all)), all);
  for (int code = 0; code < 256; ++code) {
    // The result is an optional: a code without a way back would be empty and compare unequal.
    EXPECT_EQ(UnicodeToCp866(Cp866ToUnicode(static_cast<std::uint8_t>(code))), code) << code;
  }
}

TEST(Cp866Test, CodesOfTheProgramsCharacters) {
  const struct {
    const char* Utf8;
    int Code;
  } cases[] = {
      {"А", 0x80}, {"Я", 0x9F}, {"а", 0xA0}, {"п", 0xAF}, {"р", 0xE0},      {"я", 0xEF},
      {"Ё", 0xF0}, {"ё", 0xF1}, {"░", 0xB0}, {"│", 0xB3}, {"┤", 0xB4},      {"║", 0xBA},
      {"╗", 0xBB}, {"╝", 0xBC}, {"┐", 0xBF}, {"└", 0xC0}, {"├", 0xC3},      {"─", 0xC4},
      {"╚", 0xC8}, {"╔", 0xC9}, {"═", 0xCD}, {"┘", 0xD9}, {"┌", 0xDA},      {"█", 0xDB},
      {"°", 0xF8}, {"√", 0xFB}, {"№", 0xFC}, {"■", 0xFE}, {"\u00A0", 0xFF}, {"~", 0x7E},
      {"⌂", 0x7F}, {"☺", 0x01}, {"▼", 0x1F},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp866(c.Utf8), std::string(1, static_cast<char>(c.Code))) << c.Utf8;
  }
  // The small letters lie in two ranges, 0xA0 to 0xAF and 0xE0 to 0xEF, and this word takes
  // letters from both.
  EXPECT_EQ(Cp866ToUtf8("\x8F\xE0\xA8\xA2\xA5\xE2, \xF0!"), "Привет, Ё!");
}

TEST(Cp866Test, CharactersOutsideTheSetAndBrokenUtf8AreRejected) {
  // The broken ones are a lead byte alone, a continuation byte alone, an overlong form of the
  // blank (0xC0 0xA0 would decode to 0x20) and a three-byte sequence cut after two.
  for (const char* text : {"€", "Ω", "ä", "\xC3", "\x80", "\xC0\xA0", "\xE2\x82", "😀"}) {
    try {
      Utf8ToCp866(text);
      ADD_FAILURE() << "accepted " << text;
    } catch (const DisplayError& error) {
      EXPECT_STREQ(error.what(), kIllegalFunctionCall);
    }
  }
  // The lookup of a single character reports a miss with an empty optional, where the string
  // conversion throws.
  EXPECT_FALSE(UnicodeToCp866(U'\u20AC').has_value());
}

}  // namespace
}  // namespace ballistics
