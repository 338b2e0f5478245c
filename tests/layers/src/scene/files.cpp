// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <fstream>
#include <string>

// Reaches files by C++ streams and C stdio alike.
void Read(const std::string& name) {
  // Its destructor is referenced at the closing brace.
  std::ifstream in(name);
  std::FILE* file = std::fopen(name.c_str(), "r");
  std::ofstream("copy") << name << file;
}
