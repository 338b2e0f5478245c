// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "../shell/main_menu.h"
#define GAME_HEADER "shell/main_menu.h"
#include GAME_HEADER
#include "game/game.h"  // the game's own header, with a word on why
#include "game/missing.h"
