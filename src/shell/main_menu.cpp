// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_menu.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "shell/selector_frame.h"

namespace ballistics {

namespace {

struct MenuItem {
  const char* Text;  // 20 characters from column 29, blank in columns 30 and 47
  const char* Name;  // as it is said
  Screen Opens;
  // The box lines that the frame of a neighbouring item may have covered: three rows above
  // and below, and for the first and last item the frame of the item reached by wrapping.
  std::vector<int> RestoredRows;
};

const std::array<MenuItem, 6>& MenuItems() {
  static const std::array<MenuItem, 6> items = {{
      {"│  Полное условие  │", "Полное условие", Screen::StatementPage, {21, 13, 19}},
      {"│     Решение      │", "Решение", Screen::SolutionSheet, {9, 15}},
      {"│      Помощь      │", "Помощь", Screen::HelpPage1, {11, 17}},
      {"│   Демонстрация   │", "Демонстрация", Screen::Demonstration, {13, 19}},
      {"│      Игра        │", "Игра", Screen::Game, {15, 21}},
      {"│      Выход       │", "Выход", Screen::ExitDialog, {17, 11, 9}},
  }};
  return items;
}

constexpr int kFrameColumn = 30;
constexpr int kFirstRow = 10;
constexpr int kLastRow = 20;

int ItemRow(int item) { return 8 + 2 * item; }

// "Решение, пункт 2 из 6": the item the selector frame stands on.
std::string SelectedItem(int selectedRow) {
  const int item = (selectedRow - kFirstRow) / 2;
  return std::string(MenuItems()[item].Name) + ", пункт " + std::to_string(item + 1) + " из 6";
}

constexpr const char* kMenuKeys = "Стрелки вверх и вниз выбирают пункт, Enter открывает его.";

// The menu as it is first heard: its items, the selected one and its keys. Some 170
// characters, which a voice may still be reading when the screen saver begins after 15 s: a
// listener who has heard them once hears on later visits only where the selector stands (the
// page's F1 names the items and the keys again).
std::string WholeGreeting(int selectedRow) {
  std::string items;
  for (const MenuItem& item : MenuItems())
    items += std::string(items.empty() ? "" : ", ") + item.Name;
  return "Главное меню: " + items + ". Выбрано: " + SelectedItem(selectedRow) + ". " + kMenuKeys;
}

// The menu as a list of its items with the selected one marked.
void OutlineMenu(Display& display, int selectedRow) {
  ScreenOutline outline;
  outline.Role = OutlineRole::Menu;
  outline.Title = "Главное меню";
  outline.Keys = kMenuKeys;
  for (int item = 1; item <= 6; ++item) {
    outline.Items.push_back({MenuItems()[item - 1].Name, ItemRow(item) == selectedRow});
  }
  display.Outline(outline);
}

void DrawMenu(Display& display) {
  display.ClearScreen();
  display.SetMode(TextMode);
  WriteAt(display, 6, 30, "   ГЛАВНОЕ МЕНЮ ");
  WriteAt(display, 23, 15, "  Программу написал Шуршаберенко из 8 ,,Г'' класса");
  WriteAt(display, 9, 29, "┌──────────────────┐");
  for (int item = 1; item <= 6; ++item) {
    WriteAt(display, ItemRow(item), 29, MenuItems()[item - 1].Text);
    if (item < 6) WriteAt(display, ItemRow(item) + 1, 29, "├──────────────────┤");
  }
  WriteAt(display, 21, 29, "└──────────────────┘");
  DrawSelectorFrame(display, kFirstRow, kFrameColumn);
  // Keys typed while the previous screen ended are not meant for the menu.
  for (int i = 0; i < 3; ++i) display.PollKey();
}

void RedrawSelection(Display& display, int selectedRow) {
  for (int item = 1; item <= 6; ++item) {
    const int row = ItemRow(item);
    if (row == selectedRow) {
      DrawSelectorFrame(display, row, kFrameColumn);
      for (int restored : MenuItems()[item - 1].RestoredRows) {
        WriteAt(display, restored, kFrameColumn, "──────────────────");
      }
    } else {
      WriteAt(display, row, kFrameColumn, " ");
      WriteAt(display, row, kFrameColumn + 17, " ");
    }
  }
}

// Nobody watches the screen saver closely, and it may run for hours on a battery: its pictures
// are shown at most this many times a second, some thirteen new circles each.
constexpr double kScreenSaverFrameRate = 15;

// While it lives, the output shows at most that many pictures a second.
class SparingFrames {
 public:
  explicit SparingFrames(Display& display) : display_(display) {
    display_.LimitFrameRate(kScreenSaverFrameRate);
  }
  ~SparingFrames() { display_.LimitFrameRate(0); }
  SparingFrames(const SparingFrames&) = delete;
  SparingFrames& operator=(const SparingFrames&) = delete;

 private:
  Display& display_;
};

// Concentric circles in random colours until a key is pressed; that key is consumed.
// Paced at about one circle per 5 ms, so a pass takes about two seconds.
void ScreenSaver(Display& display) {
  const SparingFrames sparing(display);
  display.ClearScreen();
  display.SetMode(GraphicsMode);
  display.Describe("Заставка: цветные круги. Нажмите любую клавишу, чтобы вернуться в меню.",
                   Said::Screen);
  for (;;) {
    const int colour = static_cast<int>(std::floor(display.Random() * 15.0f));
    for (float r = 0; r <= 400; ++r) {
      if (!display.PollKey().Empty()) {
        display.SetMode(TextMode);
        return;
      }
      display.DrawCircle(320, 240, r, colour);
      display.Pace(0.005);
    }
  }
}

}  // namespace

Screen MainMenu(Display& display, MenuVisit visit) {
  for (;;) {
    DrawMenu(display);
    int selectedRow = kFirstRow;
    display.Describe(visit == MenuVisit::First
                         ? WholeGreeting(selectedRow)
                         : "Главное меню. Выбрано: " + SelectedItem(selectedRow) + ".",
                     Said::Screen);
    // After the screen saver the menu is known too.
    visit = MenuVisit::Again;
    OutlineMenu(display, selectedRow);
    for (;;) {
      display.WaitKey(15);
      const Key k = display.PollKey();
      if (k == KeyDown) selectedRow += 2;
      if (k == KeyUp) selectedRow -= 2;
      if (k.Empty()) break;
      if (selectedRow > kLastRow) selectedRow = kFirstRow;
      if (selectedRow < kFirstRow) selectedRow = kLastRow;
      RedrawSelection(display, selectedRow);
      if (k == KeyDown || k == KeyUp) {
        display.Describe(SelectedItem(selectedRow), Said::Choice);
        OutlineMenu(display, selectedRow);
      }
      if (k == KeyEnter) return MenuItems()[(selectedRow - kFirstRow) / 2].Opens;
    }
    ScreenSaver(display);  // back in TextMode; the menu is drawn afresh
  }
}

}  // namespace ballistics
