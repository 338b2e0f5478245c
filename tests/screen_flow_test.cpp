// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The flow between the screens: every menu item opens its screen and every screen's end shows
// the menu afresh; the practice run's offer of a game; and a long session in which the
// screens follow each other thousands of times on a constant stack and heap.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "display/cp866.h"
#include "display/headless/headless_backend.h"
#include "runner/runner.h"
#include "shell/program.h"
#include "support/scripts.h"
#include "support/text_grid.h"

namespace ballistics {
namespace {

using testing::LogOf;
using testing::OneByOne;

using runner::Result;
using runner::RunScript;
using runner::Snapshot;
using testing::MenuGrid;

// `text` stands on `row` from `column`.
bool Shows(const Snapshot& shot, int row, int column, const std::string& text) {
  const std::string cp866 = Utf8ToCp866(shot.Row(row));
  return cp866.compare(column - 1, Utf8ToCp866(text).size(), Utf8ToCp866(text)) == 0;
}

struct ItemCase {
  const char* Name;
  const char* Moves;  // from item 1 to the item
  DisplayMode Mode;   // of the screen opened
  int Row;            // and a text it shows
  int Column;
  const char* Text;
  const char* Leave;  // keys that end the screen
};
// Shown in test names and failure messages instead of the value's bytes.
void PrintTo(const ItemCase& value, std::ostream* out) { *out << value.Name; }

class MenuItemFlow : public ::testing::TestWithParam<ItemCase> {};

TEST_P(MenuItemFlow, OpensItsScreenWhoseEndShowsTheMenuAfresh) {
  const ItemCase& item = GetParam();
  const Result result =
      RunScript("press Space\nidle\n" + OneByOne(std::string(item.Moves) + " Enter") +
                "screen opened\n" + OneByOne(item.Leave) + "screen menu\n");
  ASSERT_EQ(result.Failed, 0) << LogOf(result);
  const Snapshot& opened = result.Screens.at("opened");
  EXPECT_EQ(opened.Mode, item.Mode);
  EXPECT_TRUE(Shows(opened, item.Row, item.Column, item.Text)) << opened.Row(item.Row);
  EXPECT_EQ(result.Screens.at("menu").Rows, MenuGrid(1).Rows());
}

INSTANTIATE_TEST_SUITE_P(
    Items, MenuItemFlow,
    ::testing::Values(
        ItemCase{"Statement", "", GraphicsMode, 10, 20, "Плохиш летит на самолёте", "Esc"},
        ItemCase{"Solution", "Down", GraphicsMode, 28, 48, "<escape> - выйти", "Esc"},
        ItemCase{"Help", "Down Down", TextMode, 21, 26, "<стрелка вправо> - след. стр.", "Esc"},
        ItemCase{"Help2", "Down Down", TextMode, 21, 26, "<стрелка вправо>", "Right Esc"},
        ItemCase{"Demonstration", "Down Down Down", GraphicsMode, 1, 1, "S = 1273 . ", "Esc"},
        ItemCase{"Game", "Up Up", TextMode, 20, 14, "Нажмите <пробел> для продолжения или", "Esc"},
        ItemCase{"Exit", "Up", TextMode, 7, 25, "Вы действительно хотите выйти?", "Enter"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Leaving the practice run offers the game; either answer ends at a fresh menu.
TEST(ScreenFlow, ThePracticeRunsOfferOfAGameLeadsBackToTheMenu) {
  const std::string toOffer = "press Space\nidle\n" + OneByOne("Down Down Down Enter Space Esc");
  const Result no =
      RunScript(toOffer + "screen offer\n" + OneByOne("Down Enter") + "screen menu\n");
  ASSERT_EQ(no.Failed, 0) << LogOf(no);
  EXPECT_TRUE(Shows(no.Screens.at("offer"), 7, 24, "Вы хотите поиграть в игру?"));
  EXPECT_EQ(no.Screens.at("menu").Rows, MenuGrid(1).Rows());

  const Result yes =
      RunScript(toOffer + OneByOne("Enter") + "screen game\n" + OneByOne("Esc") + "screen menu\n");
  ASSERT_EQ(yes.Failed, 0) << LogOf(yes);
  EXPECT_TRUE(Shows(yes.Screens.at("game"), 20, 14, "Нажмите <пробел> для продолжения или"));
  EXPECT_EQ(yes.Screens.at("menu").Rows, MenuGrid(1).Rows());
}

// Keys for one round through every screen, from the fresh menu back to it.
const std::vector<std::vector<Key>> kRoundByScreen = {
    {KeyEnter, KeyEsc},                                                 // statement
    {KeyDown, KeyEnter, KeyEsc},                                        // solution
    {KeyDown, KeyDown, KeyEnter, KeyRight, KeyLeft, KeyRight, KeyEsc},  // help pages
    // demonstration, practice run, the offer of a game answered yes, the game
    {KeyDown, KeyDown, KeyDown, KeyEnter, KeySpace, KeyEsc, KeyEnter, KeyEsc},
    {KeyUp, KeyUp, KeyEnter, KeyEsc},  // game
    {KeyUp, KeyEnter, KeyEnter},       // exit dialog: no
};

std::vector<Key> Round() {
  std::vector<Key> keys;
  for (const std::vector<Key>& screen : kRoundByScreen) {
    keys.insert(keys.end(), screen.begin(), screen.end());
  }
  return keys;
}

struct StopSession {};

// Plays Round() again and again, a key whenever the program waits for one, and samples at
// every wait how deep the stack is and, at each return to the menu, how much heap is in use.
class RoundsDriver : public HeadlessDriver {
 public:
  explicit RoundsDriver(int rounds) : rounds_(rounds) {
    // Reserved now, so that the samples themselves take no heap during the session.
    DeepestPerRound.reserve(rounds);
    HeapPerRound.reserve(rounds);
  }

  double OnWait(HeadlessBackend& backend, const Picture& picture) override {
    const char marker = 0;
    deepest_ = std::min(deepest_, reinterpret_cast<std::uintptr_t>(&marker));
    if (!backend.Idle() || backend.CurrentWait() != WaitKind::KeyPress) return kNoDeadline;
    if (!pastTitle_) {  // the title's prompt
      pastTitle_ = true;
      backend.Press(KeySpace);
      return kNoDeadline;
    }
    if (next_ == 0) {
      StartRound(picture);
      if (round_ == rounds_) throw StopSession{};
    }
    backend.Press(roundKeys_[next_]);
    next_ = (next_ + 1) % roundKeys_.size();
    return kNoDeadline;
  }

  std::vector<std::uintptr_t> DeepestPerRound;
  std::vector<std::size_t> HeapPerRound;
  int StaleMenus = 0;  // rounds that began elsewhere than on a fresh menu

 private:
  void StartRound(const Picture& picture) {
    std::string shown;
    for (int row = 1; row <= 25; ++row) {
      std::string cp866;
      for (int column = 1; column <= 80; ++column) cp866 += picture.Cell(row, column);
      shown += Cp866ToUtf8(cp866);
    }
    std::string menu;
    for (const std::string& row : MenuGrid(1).Rows()) menu += row;
    StaleMenus += picture.Mode != TextMode || shown != menu;
    if (round_ > 0) DeepestPerRound.push_back(deepest_);
    HeapPerRound.push_back(mallinfo2().uordblks);
    deepest_ = UINTPTR_MAX;
    ++round_;
  }

  const std::vector<Key> roundKeys_ = Round();
  const int rounds_;
  bool pastTitle_ = false;
  int round_ = 0;
  std::size_t next_ = 0;
  std::uintptr_t deepest_ = UINTPTR_MAX;
};

TEST(ScreenFlow, ThousandsOfRoundsThroughEveryScreenKeepStackAndHeapConstant) {
  constexpr int kRounds = 1000;
  HeadlessBackend backend;
  Display display(backend);
  RoundsDriver driver(kRounds);
  backend.SetDriver(&driver);
  EXPECT_THROW(RunProgram(display), StopSession);
  backend.SetDriver(nullptr);

  EXPECT_EQ(driver.StaleMenus, 0);
  ASSERT_EQ(driver.DeepestPerRound.size(), static_cast<std::size_t>(kRounds - 1));
  // A screen that called the next one instead of returning would sink the stack a little
  // further with every round.
  const auto firstRounds = driver.DeepestPerRound.begin() + 10;
  const std::uintptr_t early = *std::min_element(driver.DeepestPerRound.begin(), firstRounds);
  const std::uintptr_t late = *std::min_element(firstRounds, driver.DeepestPerRound.end());
  EXPECT_EQ(late, early);
  // The same holds for memory kept from round to round (allowing for allocator slack).
  const std::size_t heapEarly = driver.HeapPerRound[10];
  const std::size_t heapLate =
      *std::max_element(driver.HeapPerRound.begin() + 10, driver.HeapPerRound.end());
  EXPECT_LE(heapLate, heapEarly + 8 * 1024) << heapEarly << " -> " << heapLate;
}

}  // namespace
}  // namespace ballistics
