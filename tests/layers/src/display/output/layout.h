// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the outputs share sees the display services' own headers.
#include "display/keys.h"
