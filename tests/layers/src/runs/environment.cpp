// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>

// A comment may name getenv, argv and fopen; a text may too.
const char* kText = "getenv(\"HOME\") or argv";
const char kQuote = '"';
const char* home = std::getenv("HOME");
const char* secure = secure_getenv("HOME");
