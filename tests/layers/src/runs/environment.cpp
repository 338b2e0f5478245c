// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>

// A comment may name getenv, argv and fopen; a text may too.
const char* kText = "getenv(\"HOME\") or argv";
const char kQuote = '"';
const char* Home() { return std::getenv("HOME"); }
const char* Secure() { return secure_getenv("HOME"); }
int Thousand() { return 1'000 + (std::getenv("LANG") != nullptr); }
const char* Raw() { return R"(")" + (std::getenv("PATH") != nullptr); }
