// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The solution sheet may ask the physics, and nothing else of the scene.
#include "scene/physics/problem.h"
#include "scene/scene.h"
