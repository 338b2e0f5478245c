// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// An expected text screen, built by writing texts at (row, column) on a blank grid, in the
// form the runner's snapshots give it: one UTF-8 row of 80 characters per text row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "display/cp866.h"

namespace ballistics::testing {

class TextGrid {
 public:
  explicit TextGrid(int rows = 25) : rows_(rows, std::string(80, ' ')) {}

  // Overwrites the cells from `column` on; the text must fit on the row.
  TextGrid& Put(int row, int column, std::string_view utf8) {
    const std::string cp866 = Utf8ToCp866(utf8);
    rows_.at(row - 1).replace(column - 1, cp866.size(), cp866);
    rows_.at(row - 1).resize(80);
    return *this;
  }

  std::string Row(int row) const { return Cp866ToUtf8(rows_.at(row - 1)); }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (const std::string& row : rows_) rows.push_back(Cp866ToUtf8(row));
    return rows;
  }

 private:
  std::vector<std::string> rows_;  // code page 866
};

// The main menu as every entry draws it, with the selector frame around `item` (1..6).
inline TextGrid MenuGrid(int item) {
  TextGrid grid;
  grid.Put(6, 30, "   ГЛАВНОЕ МЕНЮ ")
      .Put(23, 15, "  Программу написал Шуршаберенко из 8 ,,Г'' класса")
      .Put(9, 29, "┌──────────────────┐")
      .Put(10, 29, "│  Полное условие  │")
      .Put(11, 29, "├──────────────────┤")
      .Put(12, 29, "│     Решение      │")
      .Put(13, 29, "├──────────────────┤")
      .Put(14, 29, "│      Помощь      │")
      .Put(15, 29, "├──────────────────┤")
      .Put(16, 29, "│   Демонстрация   │")
      .Put(17, 29, "├──────────────────┤")
      .Put(18, 29, "│      Игра        │")
      .Put(19, 29, "├──────────────────┤")
      .Put(20, 29, "│      Выход       │")
      .Put(21, 29, "└──────────────────┘");
  const int row = 8 + 2 * item;
  grid.Put(row - 1, 30, "╔════════════════╗")
      .Put(row, 30, "║")
      .Put(row, 47, "║")
      .Put(row + 1, 30, "╚════════════════╝");
  return grid;
}

}  // namespace ballistics::testing
