// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Does not compile with the core's include path: a backend is no header of the core.
#include <display/sdl/sdl_backend.h>
