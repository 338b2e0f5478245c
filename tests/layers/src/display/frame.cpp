// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The display services decide the waits; how an output lays out and paces its frames is the
// outputs' own.
#include "display/output/layout.h"
