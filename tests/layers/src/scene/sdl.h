// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <SDL2/SDL_stdinc.h>
