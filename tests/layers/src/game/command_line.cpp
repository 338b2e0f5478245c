// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

// The command line belongs to the entry point.
std::string First(int argc, char** argv) { return argc > 1 ? argv[1] : ""; }
