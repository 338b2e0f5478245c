// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// A platform's types declared ahead, so that the core need not include its header.
#pragma once
struct SDL_Window;
typedef struct _XDisplay Display;

namespace ballistics {
struct Window;  // the program's own, in its namespace
void Show(SDL_Window* window, Display* display);
}  // namespace ballistics
namespace Gdiplus {
class Bitmap;
}  // namespace Gdiplus
