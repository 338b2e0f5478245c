// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/information_pages.h"

#include <string>
#include <utility>
#include <vector>

#include "display/prompt.h"
#include "display/spoken.h"

namespace ballistics {

namespace {

// Says the page whole, gives its outline, sentence by sentence, and waits for one of `keys`.
Key TellPage(Display& display, const ScreenOutline& page, std::vector<Key> keys) {
  // Both the speech and the outline are built from the same page object, so what is said and what
  // is listed cannot drift apart. The key that ended the wait goes back to the caller, which picks
  // the next screen from it.
  return Ask(
      display,
      {.Spoken = SpokenPage(page), .Kind = Said::Screen, .Outline = page, .Keys = std::move(keys)});
}

// Takes its parts by value so that they can be moved into the outline. Each sentence becomes one
// item with nothing but its text; the selected mark that the menu and the dialogs set is left at
// its default.
ScreenOutline Page(std::string title, std::vector<std::string> sentences, std::string keys) {
  ScreenOutline page;
  page.Role = OutlineRole::Page;
  page.Title = std::move(title);
  page.Keys = std::move(keys);
  // The reference must stay non-const: with a const one std::move would quietly copy each string.
  for (std::string& sentence : sentences) page.Items.push_back({std::move(sentence)});
  return page;
}

}  // namespace

// The wording exists twice, as padded screen rows and as whole sentences for TellPage. The givens
// 700, 1000 and 30 are typed into both and not read from kProblem, so a change to the problem has
// to be made in each place.
Screen StatementPage(Display& display) {
  display.ClearScreen();
  // The main menu runs in TextMode, and the frame below is made of pixel lines, so the mode
  // changes before the first of them.
  display.SetMode(GraphicsMode);
  // A brown double frame; the fill from between the two rectangles paints only the
  // two-pixel band, which the brown lines enclose on both sides.
  display.DrawLine(100, 100, 540, 100, Colour::Brown);
  display.DrawLine(100, 100, 100, 300, Colour::Brown);
  display.DrawLine(540, 100, 540, 300, Colour::Brown);
  display.DrawLine(100, 300, 540, 300, Colour::Brown);
  display.DrawLine(103, 103, 537, 103, Colour::Brown);
  display.DrawLine(103, 103, 103, 297, Colour::Brown);
  display.DrawLine(537, 103, 537, 297, Colour::Brown);
  display.DrawLine(103, 297, 537, 297, Colour::Brown);
  // The band covers pixels 101 and 102 between the lines at 100 and 103, so the seed (102, 102)
  // lies inside it; a seed at (104, 104) would flood the text area instead. All eight lines must
  // be drawn first, as brown is what stops the fill.
  display.FloodFill(102, 102, Colour::Yellow, Colour::Brown);
  WriteAt(display, 10, 20, "Плохиш летит на самолёте со скоростью 700км/ч");
  WriteAt(display, 11, 20, "  на высоте 1000м и пытается попасть в дом ");
  WriteAt(display, 12, 20, "хорохиша бомбой. Для того, чтобы удар по дому");
  WriteAt(display, 13, 20, "  был точнее, плохиш пикирует под углом 30  ");
  WriteAt(display, 14, 20, "  градусов к горизонту. Подскажите, на каком  ");
  WriteAt(display, 15, 20, "   расстоянии от дома надо сбросить бомбу.");
  WriteAt(display, 24, 20, "     Нажмите <escape> для выхода в меню");
  // The returned key is dropped because escape is the only one accepted.
  TellPage(display,
           Page("Полное условие",
                {"Плохиш летит на самолёте со скоростью 700 километров в час на высоте 1000 "
                 "метров и пытается попасть в дом хорохиша бомбой.",
                 "Для того, чтобы удар по дому был точнее, плохиш пикирует под углом 30 градусов "
                 "к горизонту.",
                 "Подскажите, на каком расстоянии от дома надо сбросить бомбу."},
                "Нажмите escape для выхода в меню."),
           {KeyEsc});
  // GraphicsMode can be left on, since the menu sets TextMode itself when it draws.
  return Screen::MainMenu;
}

// The next page is returned as a Screen value, not called from here, so paging back and forth does
// not nest calls.
Screen HelpPage1(Display& display) {
  display.ClearScreen();  // stays in TextMode, the mode of the menu that opened it
  WriteAt(display, 7, 20, "╔═══════════════════════════════════════╗");
  WriteAt(display, 8, 20, "║  Перемещайтесь по меню клавишами      ║");
  WriteAt(display, 9, 20, "║ <стрелка вниз> и <стрелка вверх>      ║");
  WriteAt(display, 10, 20, "║ используйте <escape> для выхода в меню║");
  WriteAt(display, 11, 20, "╚═══════════════════════════════════════╝");
  WriteAt(display, 21, 26, "<стрелка вправо> - след. стр.");
  // With two accepted keys, whatever is not escape is the right arrow. A third key added to the
  // list would also lead to page 2 unless the test is extended.
  return TellPage(display,
                  Page("Помощь, страница 1 из 2",
                       {"Перемещайтесь по меню клавишами стрелка вниз и стрелка вверх, "
                        "используйте escape для выхода в меню."},
                       "Стрелка вправо — следующая страница."),
                  {KeyEsc, KeyRight}) == KeyEsc
             ? Screen::MainMenu
             : Screen::HelpPage2;
}

// Sets no mode and relies on HelpPage1, which leads here, having kept TextMode.
Screen HelpPage2(Display& display) {
  display.ClearScreen();
  WriteAt(display, 6, 20, "               Игра                ");
  WriteAt(display, 9, 20, "╔═══════════════════════════════════╗");
  // Each boxed row is 37 characters wide, borders included, so reworded text must be padded to 35
  // between them to keep the right edge straight.
  WriteAt(display, 10, 20, "║ Когда вы вызываете счёт, он обну- ║");
  WriteAt(display, 11, 20, "║ ляется. Посмотреть счет во время  ║");
  WriteAt(display, 12, 20, "║ стрельбы невозможно. Вверху, под  ║");
  WriteAt(display, 13, 20, "║ значком №, отображается количес-  ║");
  WriteAt(display, 14, 20, "║ тво выстрелов. Если вы пропустили ║");
  WriteAt(display, 15, 20, "║ момент сброса, то подождите, пока ║");
  WriteAt(display, 16, 20, "║ самолёт не долетит до конца экрана║");
  WriteAt(display, 17, 20, "║(полет начнётся снова).<+> - увели-║");
  WriteAt(display, 18, 20, "║ чить скорость, <-> - уменьшить её ║");
  WriteAt(display, 19, 20, "╚═══════════════════════════════════╝");
  WriteAt(display, 21, 26, "<стрелка влево> - пред. стр.");
  // The spoken sentences rejoin the words hyphenated across rows and spell out the signs: "№"
  // becomes "номер" and "<+>" becomes "Плюс".
  const Key key =
      TellPage(display,
               Page("Помощь, страница 2 из 2",
                    {"Игра.", "Когда вы вызываете счёт, он обнуляется.",
                     "Посмотреть счёт во время стрельбы невозможно.",
                     "Вверху, под значком номер, отображается количество выстрелов.",
                     "Если вы пропустили момент сброса, то подождите, пока самолёт не долетит до "
                     "конца экрана: полёт начнётся снова.",
                     "Плюс — увеличить скорость, минус — уменьшить её."},
                    "Стрелка влево — предыдущая страница, escape — выход в меню."),
               {KeyEsc, KeyLeft});
  return key == KeyEsc ? Screen::MainMenu : Screen::HelpPage1;
}

}  // namespace ballistics
