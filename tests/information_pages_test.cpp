// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The statement page with its yellow-banded panel and the two help pages: their texts, the
// keys that turn and leave them, and the screens they hand over to.
#include "shell/information_pages.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "display/spoken.h"
#include "runner/runner.h"
#include "support/scripts.h"
#include "support/text_grid.h"

namespace ballistics {
namespace {

using testing::LogOf;
using testing::OneByOne;

using runner::Result;
using runner::RunOptions;
using runner::RunScript;
using runner::Snapshot;
using testing::MenuGrid;
using testing::TextGrid;

// From the start of the program to the menu with the item `moves` arrow presses away.
std::string Open(const std::string& moves) {
  // Space is followed by "idle" so the arrows are not sent before the program has settled. With
  // empty `moves` the list is just " Enter", which opens the item already selected, the statement
  // page.
  return "press Space\nidle\n" + OneByOne(moves + " Enter");
}

// The picture is 480 pixels high and a text row takes 16, hence 30 rows here. The help pages are
// in text mode and use the default grid.
TextGrid StatementGrid() {
  TextGrid grid(30);
  // Rows and columns count from 1 in cells of 8 by 16 pixels: row 10, column 20 begins at x = 19 *
  // 8 = 152, y = 9 * 16 = 144. The pixel test below uses these same numbers, so moving the text
  // means changing both.
  grid.Put(10, 20, "Плохиш летит на самолёте со скоростью 700км/ч")
      .Put(11, 20, "  на высоте 1000м и пытается попасть в дом ")
      .Put(12, 20, "хорохиша бомбой. Для того, чтобы удар по дому")
      .Put(13, 20, "  был точнее, плохиш пикирует под углом 30  ")
      .Put(14, 20, "  градусов к горизонту. Подскажите, на каком  ")
      .Put(15, 20, "   расстоянии от дома надо сбросить бомбу.")
      .Put(24, 20, "     Нажмите <escape> для выхода в меню");
  return grid;
}

TextGrid HelpGrid1() {
  TextGrid grid;
  grid.Put(7, 20, "╔═══════════════════════════════════════╗")
      .Put(8, 20, "║  Перемещайтесь по меню клавишами      ║")
      .Put(9, 20, "║ <стрелка вниз> и <стрелка вверх>      ║")
      .Put(10, 20, "║ используйте <escape> для выхода в меню║")
      .Put(11, 20, "╚═══════════════════════════════════════╝")
      .Put(21, 26, "<стрелка вправо> - след. стр.");
  return grid;
}

// Whole grids are compared, so anything left over from page 1, whose box starts two rows higher,
// would make the comparison fail.
TextGrid HelpGrid2() {
  TextGrid grid;
  grid.Put(6, 20, "               Игра                ")
      .Put(9, 20, "╔═══════════════════════════════════╗")
      .Put(10, 20, "║ Когда вы вызываете счёт, он обну- ║")
      .Put(11, 20, "║ ляется. Посмотреть счет во время  ║")
      .Put(12, 20, "║ стрельбы невозможно. Вверху, под  ║")
      .Put(13, 20, "║ значком №, отображается количес-  ║")
      .Put(14, 20, "║ тво выстрелов. Если вы пропустили ║")
      .Put(15, 20, "║ момент сброса, то подождите, пока ║")
      .Put(16, 20, "║ самолёт не долетит до конца экрана║")
      .Put(17, 20, "║(полет начнётся снова).<+> - увели-║")
      .Put(18, 20, "║ чить скорость, <-> - уменьшить её ║")
      .Put(19, 20, "╚═══════════════════════════════════╝")
      .Put(21, 26, "<стрелка влево> - пред. стр.");
  return grid;
}

TEST(StatementPage, ShowsTheProblemInAPanelWithAYellowBandBetweenTwoBrownFrames) {
  const Result result = RunScript(Open("") + "screen statement\n");
  ASSERT_EQ(result.Failed, 0) << LogOf(result);
  const Snapshot& page = result.Screens.at("statement");
  ASSERT_EQ(page.Mode, GraphicsMode);
  EXPECT_EQ(page.Rows, StatementGrid().Rows());

  // Across each side, from outside in: black, brown, yellow, yellow, brown, black.
  const int across[] = {0, 6, 14, 14, 6, 0};
  // Step k walks inward from all four sides at once. On the left x runs from 99 to 104: brown at
  // 100, yellow at 101 and 102, brown at 103. On the right the same colours run from 541 down to
  // 536.
  for (int k = 0; k < 6; ++k) {
    // The samples stay between 104 and 296, within the inner frame, so a corner never puts the
    // colour of a neighbouring side in the way.
    for (int along = 104; along <= 296; along += 8) {
      EXPECT_EQ(page.At(99 + k, along), across[k]) << "left " << 99 + k << "," << along;
      EXPECT_EQ(page.At(541 - k, along), across[k]) << "right " << 541 - k << "," << along;
    }
    for (int along = 104; along <= 536; along += 8) {
      EXPECT_EQ(page.At(along, 99 + k), across[k]) << "top " << along << "," << 99 + k;
      EXPECT_EQ(page.At(along, 301 - k), across[k]) << "bottom " << along << "," << 301 - k;
    }
  }

  // The band is whole (the ring between the rectangles, corners included) and nothing else is
  // yellow; inside the panel only the white letters of the statement stand on black.
  int yellow = 0;
  int brown = 0;
  int whiteInside = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int colour = page.At(x, y);
      yellow += colour == 14;
      brown += colour == 6;
      // The inner brown frame lies on x = 103 and 537, y = 103 and 297, so the strict comparisons
      // leave it out.
      const bool inside = x > 103 && x < 537 && y > 103 && y < 297;
      // Six text rows of 16 pixels, and 46 columns, the length of the longest line of the
      // statement. The <escape> line in row 24 lies below the panel and is not counted.
      const bool statement = x >= 152 && x < 152 + 46 * 8 && y >= 144 && y < 240;
      if (inside && !statement) {
        // ASSERT ends the test at the first wrong pixel, where EXPECT could print thousands of
        // failures.
        ASSERT_EQ(colour, 0) << x << "," << y;
      }
      if (statement) {
        ASSERT_TRUE(colour == 0 || colour == 15) << x << "," << y;
      }
      whiteInside += inside && colour == 15;
    }
  }
  // The area from 101 to 539 by 101 to 299, less the inner rectangle with its brown frame, 103 to
  // 537 by 103 to 297: 87361 - 84825 = 2536 pixels.
  EXPECT_EQ(yellow, 439 * 199 - 435 * 195);
  // Two outlines one pixel thick, of 441 by 201 and 435 by 195. The vertical sides are counted two
  // pixels shorter, 199 and 193, so that no corner is counted twice.
  EXPECT_EQ(brown, 2 * 441 + 2 * 199 + 2 * 435 + 2 * 193);
  // An empty black panel would pass every check in the loop; this one requires that letters were
  // really drawn.
  EXPECT_GT(whiteInside, 1000);
}

TEST(StatementPage, OnlyEscLeavesForAFreshMenu) {
  // "Down Up" comes back to the first item before Enter, so the statement page opens after the
  // selection has moved.
  const Result result =
      RunScript(Open("Down Up") + "screen statement\n" +
                OneByOne("Enter Space Up Down Left Right 'a' '1' Shift Tab Backspace") +
                "screen still\n" + OneByOne("Esc") + "screen menu\n");
  ASSERT_EQ(result.Failed, 0) << LogOf(result);
  const Snapshot& before = result.Screens.at("statement");
  const Snapshot& still = result.Screens.at("still");
  EXPECT_EQ(still.Mode, GraphicsMode);
  // Comparing all pixels also catches a key that draws something without changing the text rows.
  EXPECT_EQ(still.Pixels, before.Pixels);
  EXPECT_EQ(still.Rows, before.Rows);
  EXPECT_EQ(result.Screens.at("menu").Rows, MenuGrid(1).Rows());
}

TEST(HelpPages, SideArrowsTurnBothWaysEachPageOnACleanScreen) {
  // The last group, "Right Left Right", turns three times between two snapshots and must still end
  // on page 2.
  const Result result = RunScript(
      Open("Down Down") + "screen first\n" + OneByOne("Left") + "screen firstAfterLeft\n" +
      OneByOne("Right") + "screen second\n" + OneByOne("Right Up Down Enter Space") +
      "screen secondAfterKeys\n" + OneByOne("Left") + "screen firstAgain\n" +
      OneByOne("Right Left Right") + "screen secondAgain\n" + OneByOne("Esc") + "screen menu\n");
  ASSERT_EQ(result.Failed, 0) << LogOf(result);
  const auto rows = [&](const char* name) { return result.Screens.at(name).Rows; };
  EXPECT_EQ(result.Screens.at("first").Mode, TextMode);
  EXPECT_EQ(rows("first"), HelpGrid1().Rows());
  EXPECT_EQ(rows("firstAfterLeft"), HelpGrid1().Rows());
  EXPECT_EQ(rows("second"), HelpGrid2().Rows());
  EXPECT_EQ(rows("secondAfterKeys"), HelpGrid2().Rows());
  EXPECT_EQ(rows("firstAgain"), HelpGrid1().Rows());
  EXPECT_EQ(rows("secondAgain"), HelpGrid2().Rows());
  // Help was opened two items below the first, yet the menu comes back as MenuGrid(1): the earlier
  // selection is not kept.
  EXPECT_EQ(rows("menu"), MenuGrid(1).Rows());
  // Each page's outline is a page of its sentences, the same words as its description.
  for (const auto& [name, title] : std::vector<std::pair<const char*, std::string>>{
           {"first", "Помощь, страница 1 из 2"}, {"second", "Помощь, страница 2 из 2"}}) {
    const Snapshot& page = result.Screens.at(name);
    EXPECT_EQ(page.Outline.Role, OutlineRole::Page) << name;
    EXPECT_EQ(page.Outline.Title, title);
    EXPECT_FALSE(page.Outline.Items.empty()) << name;
    // This must be an ASSERT, because back() on an empty container is undefined.
    ASSERT_FALSE(page.Said.empty()) << name;
    EXPECT_EQ(page.Said.back(), SpokenPage(page.Outline)) << name;
  }
  EXPECT_EQ(result.Screens.at("menu").Outline.Role, OutlineRole::Menu);
}

TEST(HelpPages, EscFromTheFirstPageShowsAFreshMenu) {
  const Result result = RunScript(Open("Down Down") + OneByOne("Up Down Enter Esc") +
                                  "screen menu\n" + OneByOne("Up") + "screen moved\n");
  ASSERT_EQ(result.Failed, 0) << LogOf(result);
  EXPECT_EQ(result.Screens.at("menu").Rows, MenuGrid(1).Rows());
  // Up from the first item goes round to item 6, which shows that the new menu takes keys and
  // really starts at the first item.
  EXPECT_EQ(result.Screens.at("moved").Rows, MenuGrid(6).Rows());
}

struct HandOverCase {
  const char* Name;
  // The page function itself, called directly without the menu; it returns once a key leaves the
  // page.
  Screen (*Page)(Display&);
  const char* Keys;  // pressed one by one, each doing nothing
  const char* Leave;
  Screen Next;
};
// Shown in test names and failure messages instead of the value's bytes.
void PrintTo(const HandOverCase& value, std::ostream* out) { *out << value.Name; }

class PageHandsOver : public ::testing::TestWithParam<HandOverCase> {};

// A page does not show the next one itself: it returns it, and the flow loop shows it.
TEST_P(PageHandsOver, ReturnsTheScreenToShowNext) {
  // Stays empty until the page returns, and an empty optional equals no Screen.
  std::optional<Screen> next;
  RunOptions options;
  // This runs in place of the whole program, so the script starts with "idle" and needs no Space
  // or menu keys. `next` is captured by reference and must outlive the run.
  options.Program = [&](Display& display) {
    next = GetParam().Page(display);
    return 0;
  };
  const Result result = RunScript(
      "idle\n" + OneByOne(GetParam().Keys) + "press " + GetParam().Leave + "\nexpect-exit\n",
      options);
  ASSERT_EQ(result.Failed, 0) << LogOf(result);
  EXPECT_EQ(next, GetParam().Next);
}

// The ignored keys differ by page: Right does nothing on page 2 but would leave page 1. Names
// become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageHandsOver,
    ::testing::Values(
        HandOverCase{"Statement", StatementPage, "Enter Left Right", "Esc", Screen::MainMenu},
        HandOverCase{"Help1Right", HelpPage1, "Left Up", "Right", Screen::HelpPage2},
        HandOverCase{"Help1Esc", HelpPage1, "Enter", "Esc", Screen::MainMenu},
        HandOverCase{"Help2Left", HelpPage2, "Right Enter", "Left", Screen::HelpPage1},
        HandOverCase{"Help2Esc", HelpPage2, "Down", "Esc", Screen::MainMenu}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace ballistics
