// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Compiles with the game's include path: the scene is below the game.
#include <vector>

#include "scene/scene.h"

int Shots() { return static_cast<int>(std::vector<int>(3).size()); }
