// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <string>

// The layer test expects one finding per statement, in this order.
void Read(const std::string& name) {
  std::ifstream in(name);
  std::FILE* file = fopen(name.c_str(), "r");
  // The pattern matches this name only with its parenthesis, so the finding reads "open(".
  int descriptor = open(name.c_str(), 0);
  std::ofstream("copy") << name;
}
