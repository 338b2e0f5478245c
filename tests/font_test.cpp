// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The 8x16 font: unifont's glyphs for the code page 866 characters, and the line, shade and
// block characters drawn so that neighbouring cells join.
#include "display/font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "display/cp866.h"
#include "display/display.h"
#include "display/headless/headless_backend.h"

namespace ballistics {
namespace {

std::uint8_t Code(const char* utf8) { return static_cast<std::uint8_t>(Utf8ToCp866(utf8)[0]); }

bool Lit(const Glyph& glyph, int x, int y) { return (glyph[y] & (0x80 >> x)) != 0; }

// What a line character shows at each edge of its cell: its arms up, down, left and right,
// 0 none, 1 single, 2 double.
struct LineCase {
  const char* Character;
  int Up, Down, Left, Right;
};

constexpr LineCase kLines[] = {
    {"│", 1, 1, 0, 0}, {"┤", 1, 1, 1, 0}, {"╡", 1, 1, 2, 0}, {"╢", 2, 2, 1, 0}, {"╖", 0, 2, 1, 0},
    {"╕", 0, 1, 2, 0}, {"╣", 2, 2, 2, 0}, {"║", 2, 2, 0, 0}, {"╗", 0, 2, 2, 0}, {"╝", 2, 0, 2, 0},
    {"╜", 2, 0, 1, 0}, {"╛", 1, 0, 2, 0}, {"┐", 0, 1, 1, 0}, {"└", 1, 0, 0, 1}, {"┴", 1, 0, 1, 1},
    {"┬", 0, 1, 1, 1}, {"├", 1, 1, 0, 1}, {"─", 0, 0, 1, 1}, {"┼", 1, 1, 1, 1}, {"╞", 1, 1, 0, 2},
    {"╟", 2, 2, 0, 1}, {"╚", 2, 0, 0, 2}, {"╔", 0, 2, 0, 2}, {"╩", 2, 0, 2, 2}, {"╦", 0, 2, 2, 2},
    {"╠", 2, 2, 0, 2}, {"═", 0, 0, 2, 2}, {"╬", 2, 2, 2, 2}, {"╧", 1, 0, 2, 2}, {"╨", 2, 0, 1, 1},
    {"╤", 0, 1, 2, 2}, {"╥", 0, 2, 1, 1}, {"╙", 2, 0, 0, 1}, {"╘", 1, 0, 0, 2}, {"╒", 0, 1, 0, 2},
    {"╓", 0, 2, 0, 1}, {"╫", 2, 2, 1, 1}, {"╪", 1, 1, 2, 2}, {"┘", 1, 0, 1, 0}, {"┌", 0, 1, 0, 1},
};

// The pixels an arm leaves on the cell edge it reaches: a single line on column 3 or row 7,
// a double line on columns 2 and 4 or rows 6 and 8.
std::uint8_t EdgeBits(int arm) { return arm == 0 ? 0x00 : arm == 1 ? 0x10 : 0x28; }
std::uint16_t SideBits(int arm) {  // bit y set for a lit row y
  return arm == 0 ? 0 : arm == 1 ? 1 << 7 : (1 << 6) | (1 << 8);
}

TEST(FontTest, LineCharactersMeetTheirNeighboursAtTheCellEdges) {
  const auto& font = Font8x16();
  for (const LineCase& line : kLines) {
    SCOPED_TRACE(line.Character);
    const Glyph& glyph = font[Code(line.Character)];
    EXPECT_EQ(glyph[0], EdgeBits(line.Up));
    EXPECT_EQ(glyph[15], EdgeBits(line.Down));
    std::uint16_t left = 0;
    std::uint16_t right = 0;
    for (int y = 0; y < 16; ++y) {
      left |= Lit(glyph, 0, y) << y;
      right |= Lit(glyph, 7, y) << y;
    }
    EXPECT_EQ(left, SideBits(line.Left));
    EXPECT_EQ(right, SideBits(line.Right));
  }
}

TEST(FontTest, ExactLineGlyphs) {
  const auto& font = Font8x16();
  const Glyph horizontal{0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(font[Code("─")], horizontal);
  Glyph vertical;
  vertical.fill(0x10);
  EXPECT_EQ(font[Code("│")], vertical);
  const Glyph cross{0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0xFF,
                    0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10};
  EXPECT_EQ(font[Code("┼")], cross);
  // The double corner: an outer and an inner corner two pixels apart.
  const Glyph doubleCorner{0,    0,    0,    0,    0,    0,    0x3F, 0x20,
                           0x2F, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28};
  EXPECT_EQ(font[Code("╔")], doubleCorner);
  // A single line meets a double one at the near line of the pair.
  const Glyph singleIntoDouble{0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x2F,
                               0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28, 0x28};
  EXPECT_EQ(font[Code("╟")], singleIntoDouble);
}

TEST(FontTest, ShadesAndBlocksTile) {
  const auto& font = Font8x16();
  const struct {
    const char* Character;
    std::uint8_t EvenRow, OddRow;
    int FirstRow, LastRow;
  } cases[] = {
      {"░", 0x88, 0x22, 0, 15}, {"▒", 0xAA, 0x55, 0, 15}, {"▓", 0x77, 0xDD, 0, 15},
      {"█", 0xFF, 0xFF, 0, 15}, {"▄", 0xFF, 0xFF, 8, 15}, {"▀", 0xFF, 0xFF, 0, 7},
      {"▌", 0xF0, 0xF0, 0, 15}, {"▐", 0x0F, 0x0F, 0, 15},
  };
  for (const auto& c : cases) {
    Glyph expected{};
    for (int y = c.FirstRow; y <= c.LastRow; ++y) expected[y] = y % 2 == 0 ? c.EvenRow : c.OddRow;
    EXPECT_EQ(font[Code(c.Character)], expected) << c.Character;
  }
}

class FramesTest : public ::testing::Test {
 protected:
  void SetUp() override { display_.SetMode(GraphicsMode); }
  void Write(int row, int column, const char* text) {
    display_.Locate(row, column);
    display_.PrintText(text);
  }
  bool Lit(int x, int y) const {
    return display_.CurrentPicture().Pixels[y * kSurfaceWidth + x] == kForegroundColour;
  }

  HeadlessBackend backend_;
  Display display_{backend_};
};

TEST_F(FramesTest, DoubleFrameIsTwoUnbrokenRectangles) {
  Write(1, 1, "╔══╗");
  Write(2, 1, "║  ║");
  Write(3, 1, "╚══╝");
  // Outer rectangle x 2..29, y 6..41; inner x 4..27, y 8..39; nothing else in the 32x48 area.
  auto onOutline = [](int x, int y, int left, int top, int right, int bottom) {
    const bool onColumn = (x == left || x == right) && y >= top && y <= bottom;
    const bool onRow = (y == top || y == bottom) && x >= left && x <= right;
    return onColumn || onRow;
  };
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool expected = onOutline(x, y, 2, 6, 28, 40) || onOutline(x, y, 4, 8, 26, 38);
      ASSERT_EQ(Lit(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(FramesTest, SingleFrameWithADividerJoins) {
  Write(5, 1, "┌─┬┐");
  Write(6, 1, "├─┼┤");
  Write(7, 1, "└─┴┘");
  // Columns x 3, 19, 27 and rows y 71, 87, 103 of the 4x3 cells from y = 64, nothing else.
  for (int y = 64; y < 112; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool onColumn = (x == 3 || x == 19 || x == 27) && y >= 71 && y <= 103;
      const bool onRow = (y == 71 || y == 87 || y == 103) && x >= 3 && x <= 27;
      ASSERT_EQ(Lit(x, y), onColumn || onRow) << x << "," << y;
    }
  }
}

// The unifont file the build takes the glyphs from, as code point -> 32 hex digits.
std::map<std::string, std::string> ReadHex(const std::string& path) {
  std::map<std::string, std::string> glyphs;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    const auto colon = line.find(':');
    if (colon != std::string::npos) glyphs[line.substr(0, colon)] = line.substr(colon + 1);
  }
  return glyphs;
}

std::string HexCode(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(c));
  return text;
}

TEST(FontTest, OtherCharactersAreUnifontsGlyphs) {
  const std::string path = "/usr/share/unifont/unifont.hex";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
  const auto hex = ReadHex(path);
  const auto& font = Font8x16();
  for (int code = 0; code < 256; ++code) {
    if (code >= 0xB0 && code <= 0xDF) continue;
    const char32_t c = code == 0 ? U' ' : Cp866ToUnicode(static_cast<std::uint8_t>(code));
    const auto it = hex.find(HexCode(c));
    ASSERT_NE(it, hex.end()) << code;
    std::string digits;
    for (const std::uint8_t row : font[code]) {
      char pair[3];
      std::snprintf(pair, sizeof pair, "%02X", row);
      digits += pair;
    }
    EXPECT_EQ(digits, it->second) << "code " << code;
  }
  EXPECT_EQ(font[0], font[' ']);
}

constexpr const char* kProgramTable = BALLISTICS_SOURCE_DIR "/src/display/cp866_table.inc";

// Runs the font generator on a hex file made of `glyphs` and the code page table `table`;
// returns its exit status and output.
std::pair<int, std::string> MakeFont(const std::map<std::string, std::string>& glyphs,
                                     const std::string& table = kProgramTable) {
  const auto dir =
      std::filesystem::temp_directory_path() /
      ("ballistics_font_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(dir);
  {
    std::ofstream hex(dir / "font.hex");
    for (const auto& [code, digits] : glyphs) hex << code << ':' << digits << '\n';
  }
  const std::string command = "cmake -DHEX=" + (dir / "font.hex").string() + " -DCP866=" + table +
                              " -DOUT=" + (dir / "font.cpp").string() + " -P " +
                              BALLISTICS_SOURCE_DIR "/cmake/make_font.cmake 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, "cannot run cmake"};
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int status = pclose(pipe);
  if (status == 0) {
    std::ifstream generated(dir / "font.cpp");
    output.assign(std::istreambuf_iterator<char>(generated), {});
  }
  std::filesystem::remove_all(dir);
  return {status, output};
}

std::map<std::string, std::string> BlankFontFile() {
  std::map<std::string, std::string> glyphs;
  for (int code = 0; code < 256; ++code) {
    const char32_t c = code == 0 ? U' ' : Cp866ToUnicode(static_cast<std::uint8_t>(code));
    glyphs[HexCode(c)] = std::string(32, '0');
  }
  glyphs["0416"] = "00000000000000FF00000000000000AA";  // Ж, to find in the output
  glyphs["4E00"] = std::string(64, 'F');                // a wide glyph no code needs
  return glyphs;
}

TEST(MakeFontTest, WritesTheGlyphOfEveryCode) {
  const auto [status, output] = MakeFont(BlankFontFile());
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("{0x00,0x00,0x00,0x00,0x00,0x00,0x00,0xFF,0x00,0x00,0x00,0x00,0x00,0x00,"
                        "0x00,0xAA,},  // U+0416"),
            std::string::npos)
      << output;
  std::size_t rows = 0;
  for (auto at = output.find("},  // U+"); at != std::string::npos;
       at = output.find("},  // U+", at + 1)) {
    ++rows;
  }
  EXPECT_EQ(rows, 256u);
}

TEST(MakeFontTest, TakesTheCodesFromTheProgramsTable) {
  // The program's table with code 0x41 ('A') changed to Ж: the generator follows it.
  std::ifstream in(kProgramTable);
  std::string table(std::istreambuf_iterator<char>(in), {});
  const std::size_t a = table.find("0x0041");
  ASSERT_NE(a, std::string::npos);
  table.replace(a, 6, "0x0416");
  const auto changed = std::filesystem::temp_directory_path() /
                       ("ballistics_cp866_" +
                        std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".inc");
  std::ofstream(changed) << table;
  const auto [status, output] = MakeFont(BlankFontFile(), changed.string());
  std::filesystem::remove(changed);
  ASSERT_EQ(status, 0) << output;
  const std::size_t row = output.find("},  // U+0416");
  ASSERT_NE(row, std::string::npos);
  EXPECT_NE(output.find("},  // U+0416", row + 1), std::string::npos);  // at 0x41 and 0x86
  EXPECT_EQ(output.find("},  // U+0041"), std::string::npos);
}

TEST(MakeFontTest, MissingOrWideGlyphFailsTheBuild) {
  auto missing = BlankFontFile();
  missing.erase("0416");
  const auto [missingStatus, missingOutput] = MakeFont(missing);
  EXPECT_NE(missingStatus, 0);
  EXPECT_NE(missingOutput.find("no glyph for U+0416"), std::string::npos) << missingOutput;

  auto wide = BlankFontFile();
  wide["2665"] = std::string(64, '0');  // ♥
  const auto [wideStatus, wideOutput] = MakeFont(wide);
  EXPECT_NE(wideStatus, 0);
  EXPECT_NE(wideOutput.find("U+2665"), std::string::npos) << wideOutput;
  EXPECT_NE(wideOutput.find("not 8x16"), std::string::npos) << wideOutput;
}

}  // namespace
}  // namespace ballistics
