// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

// Starts processes and reaches standard streams and files, one way to a function.
int Shell() { return std::system("true"); }
std::FILE* Pipe() { return popen("true", "r"); }
// Refers to two outside names, freopen and stdout.
std::FILE* Reopen() { return std::freopen("log", "w", stdout); }
int Remove() { return std::remove("log"); }
std::string Line() {
  std::string line;
  std::cin >> line;
  return line;
}
