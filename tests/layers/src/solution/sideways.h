// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The solution sheet stands beside the game, not above it.
#include "game/game.h"
