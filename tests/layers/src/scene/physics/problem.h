// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The physics is plain numbers: it sees no display.
#include "display/keys.h"
