// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Does not compile with the game's include path: the shell is above the game, and angle
// brackets do not help.
#include <shell/main_menu.h>
