// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A header of the core named as if it were the system's.
#include <display/keys.h>
