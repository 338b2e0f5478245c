// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu: its picture at entry, the selector under the arrow keys, typed-ahead keys,
// the screen saver, and the screen each item opens.
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/headless/headless_backend.h"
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
using testing::MenuGrid;

// From the start of the program to the menu waiting for its first key.
constexpr const char* kToMenu = "press Space\nidle\n";

// One press per line, each followed by the program settling into its next wait.
const runner::Snapshot& Shot(const Result& result, const std::string& name) {
  const auto found = result.Screens.find(name);
  if (found == result.Screens.end()) throw std::runtime_error("no snapshot " + name);
  return found->second;
}

TEST(MainMenu, EntryShowsTheBoxWithTheFirstItemFramed) {
  const Result result = RunScript(std::string(kToMenu) + "screen menu\n");
  ASSERT_EQ(result.Failed, 0) << LogOf(result);
  const runner::Snapshot& menu = Shot(result, "menu");
  EXPECT_EQ(menu.Mode, TextMode);
  EXPECT_EQ(menu.Rows, MenuGrid(1).Rows());
  // The frame joins the box: its corners stand between the box's own corner characters.
  EXPECT_EQ(menu.Row(9), std::string(28, ' ') + "┌╔════════════════╗┐" + std::string(32, ' '));
  EXPECT_EQ(menu.Row(10), std::string(28, ' ') + "│║ Полное условие ║│" + std::string(32, ' '));
}

struct SelectionCase {
  const char* Keys;
  int Item;  // selected afterwards
};
// Shown in test names and failure messages instead of the value's bytes.
void PrintTo(const SelectionCase& value, std::ostream* out) {
  *out << "keys \"" << value.Keys << "\"";
}

class MenuSelection : public ::testing::TestWithParam<SelectionCase> {};

// After every sequence exactly the one frame is on the screen and every other box line is
// the plain single line again.
TEST_P(MenuSelection, LeavesOneFrameAroundTheSelectedItem) {
  const Result result = RunScript(kToMenu + OneByOne(GetParam().Keys) + "screen after\n");
  ASSERT_EQ(result.Failed, 0) << LogOf(result);
  EXPECT_EQ(Shot(result, "after").Rows, MenuGrid(GetParam().Item).Rows());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuSelection,
    ::testing::Values(SelectionCase{"Down", 2}, SelectionCase{"Down Down Down Down Down", 6},
                      SelectionCase{"Down Down Down Down Down Down", 1},  // wraps to the top
                      SelectionCase{"Up", 6},                             // wraps to the bottom
                      SelectionCase{"Up Up", 5}, SelectionCase{"Up Down", 1},
                      SelectionCase{"Down Down Up", 2},
                      SelectionCase{"Down Down Down Up Up Up Up Up Up Down Down", 6},
                      SelectionCase{"Up Up Up Up Up Up Up", 6},
                      SelectionCase{"Esc Space 'a' '5' Left Right Tab Backspace", 1},
                      SelectionCase{"Down Down Esc Space 'x' F1", 3}));

TEST(MainMenu, ThreeKeysTypedAheadAreDroppedAndAFourthWaitsForTheNextWaitToEnd) {
  // Keys typed at the title's prompt along with the space that leaves it.
  const Result four = RunScript(
      "idle\npress Space Down Down Down Down\nidle\nscreen entry\nwait 16\nscreen later\n");
  ASSERT_EQ(four.Failed, 0) << LogOf(four);
  EXPECT_EQ(Shot(four, "entry").Rows, MenuGrid(1).Rows());  // queued, not yet acted on
  EXPECT_EQ(Shot(four, "later").Rows, MenuGrid(2).Rows());  // acted on at the 15 s time-out

  // A new key press also ends the wait; the older key is the one read.
  const Result pressed =
      RunScript("idle\npress Space Down Down Down Up\nidle\npress 'x'\nidle\nscreen after\n");
  ASSERT_EQ(pressed.Failed, 0) << LogOf(pressed);
  EXPECT_EQ(Shot(pressed, "after").Rows, MenuGrid(6).Rows());

  // With only three typed ahead nothing is left: the 15 s pass without a key.
  const Result three = RunScript("idle\npress Space Down Down Down\nidle\nwait 16\nscreen later\n");
  ASSERT_EQ(three.Failed, 0) << LogOf(three);
  EXPECT_EQ(Shot(three, "later").Mode, GraphicsMode);
}

// A child hammering the keyboard: 300 keys the menu has no use for, pressed all at once while
// it waits, then Enter pressed one at a time, each once the menu waits again. The queue keeps
// only 16 of the flood and the wait the flood ended reads one, so the first Enter finds room
// behind 15 stale keys and is read at the 16th press.
TEST(MainMenu, AfterAFloodOfKeysEnterOpensTheFirstItemWithinTwentyPresses) {
  std::optional<Screen> opened;
  RunOptions options;
  options.Program = [&](Display& display) {
    opened = MainMenu(display);
    return 0;
  };
  std::string script = "idle\npress";
  for (int i = 0; i < 300; ++i) script += i % 3 == 0 ? " 'q'" : i % 3 == 1 ? " Space" : " F5";
  script += "\nidle\n";
  for (int i = 0; i < 20; ++i) script += "press Enter\nidle\n";
  const Result result = RunScript(script, options);
  ASSERT_TRUE(opened.has_value()) << "20 presses of Enter did not get through:\n" << LogOf(result);
  EXPECT_EQ(*opened, Screen::StatementPage);
  // Enter number k is pressed on line 2k + 2; the idle after the one that opened the page
  // fails, as the menu has returned.
  constexpr int kOpeningEnter = 16;
  EXPECT_EQ(result.Log.back(), "FAIL line " + std::to_string(2 * kOpeningEnter + 3) +
                                   ": idle: the program ended (status 0)");
}

// The colour of the screen saver's n-th pass (1-based) with the generator pinned to `state`.
int PassColour(std::uint32_t state, int pass) {
  for (int i = 0; i < pass; ++i) state = (state * 214013u + 2531011u) & 0xFFFFFFu;
  return static_cast<int>(std::floor(static_cast<float>(state) / 16777216.0f * 15.0f));
}

TEST(ScreenSaver, StartsAfterFifteenIdleSecondsAndDrawsOneRandomColourPerPass) {
  constexpr std::uint32_t kState = 12345;
  const int first = PassColour(kState, 1);
  const int second = PassColour(kState, 2);
  ASSERT_NE(first, 0);
  ASSERT_NE(first, second);

  const Result result = RunScript(
      "random 12345\npress Space\nidle\nwait 14.9\nscreen before\nwait 0.6\nscreen first\n"
      "wait 2\nscreen second\n");
  ASSERT_EQ(result.Failed, 0) << LogOf(result);
  EXPECT_EQ(Shot(result, "before").Rows, MenuGrid(1).Rows());

  // Half a second in: the rings have grown to a radius of about 100 in the first colour.
  const runner::Snapshot& early = Shot(result, "first");
  EXPECT_EQ(early.Mode, GraphicsMode);
  EXPECT_EQ(early.At(320, 240), first);
  EXPECT_EQ(early.At(320 + 50, 240), first);
  EXPECT_EQ(early.At(320, 240 - 80), first);
  EXPECT_EQ(early.At(320, 240 + 200), 0);
  EXPECT_EQ(early.At(320 + 300, 240), 0);

  // The first pass has covered the screen; the second grows over it in its own colour.
  const runner::Snapshot& late = Shot(result, "second");
  EXPECT_EQ(late.At(320 + 50, 240), second);
  EXPECT_EQ(late.At(320, 240 + 230), first);
  EXPECT_EQ(late.At(320 + 300, 240), first);
  for (int row = 1; row <= 30; ++row) EXPECT_EQ(late.Row(row), std::string(80, ' '));
}

// The screen saver asks the output for at most 15 pictures a second; the menu before it and
// after it for a picture every refresh.
TEST(ScreenSaver, ShowsAtMostFifteenPicturesASecondAndTheMenuAfterItEveryRefresh) {
  struct Seen {
    DisplayMode Mode;
    double ShortestFramePeriod;
  };
  class Driver : public HeadlessDriver {
   public:
    double OnWait(HeadlessBackend& backend, const Picture& picture) override {
      seen.push_back({picture.Mode, backend.CurrentShortestFramePeriod()});
      if (backend.CurrentWait() == WaitKind::KeyPress && picture.Mode == TextMode && back) {
        backend.Press(KeyEnter);  // the menu is back: open its first item
      } else if (picture.Mode == GraphicsMode && backend.Now() > 16 && !back) {
        backend.Press(KeyDown);  // ends the saver
        back = true;
      }
      return kNoDeadline;
    }
    std::vector<Seen> seen;
    bool back = false;
  };
  HeadlessBackend backend;
  Driver driver;
  backend.SetDriver(&driver);
  Display display(backend);
  EXPECT_EQ(MainMenu(display), Screen::StatementPage);
  ASSERT_TRUE(driver.back);
  std::size_t inSaver = 0;
  bool saverSeen = false;
  bool menuAfter = false;
  for (const Seen& seen : driver.seen) {
    if (seen.Mode == GraphicsMode) {
      ++inSaver;
      saverSeen = true;
      EXPECT_DOUBLE_EQ(seen.ShortestFramePeriod, 1.0 / 15);
    } else {
      menuAfter = saverSeen;
      EXPECT_EQ(seen.ShortestFramePeriod, 0.0) << (saverSeen ? "after" : "before") << " the saver";
    }
  }
  EXPECT_GT(inSaver, 100u);
  EXPECT_TRUE(menuAfter);
}

TEST(ScreenSaver, ShiftAloneStartsItAtOnce) {
  const Result result = RunScript(std::string(kToMenu) + "press Shift\nwait 0.2\nscreen saver\n");
  ASSERT_EQ(result.Failed, 0) << LogOf(result);
  EXPECT_EQ(Shot(result, "saver").Mode, GraphicsMode);
}

// Whatever the key, the menu comes back freshly drawn with the first item selected, and
// the key itself neither moves the selection nor opens an item.
TEST(ScreenSaver, AnyKeyBringsBackAFreshMenuAndIsConsumed) {
  for (const char* key : {"Down", "Enter", "Esc", "'a'", "Up"}) {
    const Result result =
        RunScript(std::string(kToMenu) + OneByOne("Down Down") + "wait 100\n" + "press " + key +
                  "\nidle\nscreen back\n" + OneByOne("Down") + "screen moved\n");
    ASSERT_EQ(result.Failed, 0) << key << "\n" << LogOf(result);
    EXPECT_EQ(Shot(result, "back").Rows, MenuGrid(1).Rows()) << key;
    EXPECT_EQ(Shot(result, "moved").Rows, MenuGrid(2).Rows()) << key;
  }
}

// The menu names its items and keys when first shown in a run; once heard, back from the
// screen saver or from an item's screen, it says only where the selector stands.
TEST(MainMenu, NamesEveryItemOnlyTheFirstTimeItIsShown) {
  const Result result =
      RunScript(std::string(kToMenu) + "screen first\npress Shift\nwait 0.2\npress Down\nidle\n" +
                "screen after-saver\npress Enter\nidle\npress Esc\nidle\nscreen again\n");
  ASSERT_EQ(result.Failed, 0) << LogOf(result);
  const std::string again = "Главное меню. Выбрано: Полное условие, пункт 1 из 6.";
  EXPECT_EQ(Shot(result, "first").Said.back(),
            "Главное меню: Полное условие, Решение, Помощь, Демонстрация, Игра, Выход. Выбрано: "
            "Полное условие, пункт 1 из 6. Стрелки вверх и вниз выбирают пункт, Enter открывает "
            "его.");
  EXPECT_EQ(Shot(result, "after-saver").Said,
            (std::vector<std::string>{
                "Заставка: цветные круги. Нажмите любую клавишу, чтобы вернуться в меню.", again}));
  EXPECT_EQ(Shot(result, "again").Said.back(), again);
  // The same picture every time.
  EXPECT_EQ(Shot(result, "after-saver").Rows, Shot(result, "first").Rows);
  EXPECT_EQ(Shot(result, "again").Rows, Shot(result, "first").Rows);
}

struct OpenCase {
  const char* Keys;
  Screen Opens;
};
// Shown in test names and failure messages instead of the value's bytes.
void PrintTo(const OpenCase& value, std::ostream* out) { *out << "keys \"" << value.Keys << "\""; }

class MenuItemOpens : public ::testing::TestWithParam<OpenCase> {};

TEST_P(MenuItemOpens, EnterOpensTheItemsScreen) {
  std::optional<Screen> opened;
  RunOptions options;
  options.Program = [&](Display& display) {
    opened = MainMenu(display);
    return 0;
  };
  const Result result =
      RunScript("idle\n" + OneByOne(GetParam().Keys) + "press Enter\nexpect-exit\n", options);
  ASSERT_EQ(result.Failed, 0) << LogOf(result);
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(*opened, GetParam().Opens);
}

INSTANTIATE_TEST_SUITE_P(
    Items, MenuItemOpens,
    ::testing::Values(OpenCase{"", Screen::StatementPage}, OpenCase{"Down", Screen::SolutionSheet},
                      OpenCase{"Down Down", Screen::HelpPage1},
                      OpenCase{"Down Down Down", Screen::Demonstration},
                      OpenCase{"Up Up", Screen::Game}, OpenCase{"Up", Screen::ExitDialog},
                      OpenCase{"Down Down Down Down Down Down", Screen::StatementPage},
                      OpenCase{"Esc Down Space", Screen::SolutionSheet}));

}  // namespace
}  // namespace ballistics
