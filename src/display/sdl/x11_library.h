// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The functions of the X library the window uses beyond SDL (the legacy title, the real
// window size, direct rendering, the lost display). The library is loaded by name when the
// program first needs it, as SDL loads it: the program links to nothing more than SDL, and
// runs where there is no X library at all. Only where SDL has its X11 video driver.
#pragma once

#include <SDL.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>

namespace ballistics::sdl {

struct XlibFunctions {
  decltype(&::XQueryExtension) QueryExtension = nullptr;
  decltype(&::XInternAtom) InternAtom = nullptr;
  decltype(&::XChangeProperty) ChangeProperty = nullptr;
  decltype(&::XFlush) Flush = nullptr;
  decltype(&::XGetGeometry) GetGeometry = nullptr;
  decltype(&::XTranslateCoordinates) TranslateCoordinates = nullptr;
  decltype(&::XSendEvent) SendEvent = nullptr;
  decltype(&::XSync) Sync = nullptr;
  decltype(&::XSetIOErrorHandler) SetIOErrorHandler = nullptr;
  decltype(&::XSetErrorHandler) SetErrorHandler = nullptr;
  decltype(&::XGetErrorText) GetErrorText = nullptr;
  bool Loaded = false;  // the library and every one of them found
};

// Loaded at the first call; the library then stays loaded, as SDL keeps the same one.
const XlibFunctions& Xlib();

}  // namespace ballistics::sdl

#endif
