// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "display/sdl/x11_library.h"

#if defined(SDL_VIDEO_DRIVER_X11)

namespace ballistics::sdl {

namespace {

// Function is deduced from the field passed in, so the cast takes that field's declared type;
// nothing checks that the name belongs to it, so the two must be kept paired by hand.
template <class Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(SDL_LoadFunction(library, name));
  return function != nullptr;
}

}  // namespace

const XlibFunctions& Xlib() {
  // The static runs the lookup once, even if threads race to the first call, and a failure is kept
  // as well: later calls don't try again.
  static const XlibFunctions functions = [] {
    XlibFunctions found;
    void* library = SDL_LoadObject("libX11.so.6");
    if (library == nullptr) return found;
    // The chain stops at the first missing name, leaving earlier pointers set and later ones null,
    // so test Loaded, not a single pointer.
    found.Loaded =
        Find(library, "XQueryExtension", found.QueryExtension) &&
        Find(library, "XInternAtom", found.InternAtom) &&
        Find(library, "XChangeProperty", found.ChangeProperty) &&
        Find(library, "XFlush", found.Flush) && Find(library, "XGetGeometry", found.GetGeometry) &&
        Find(library, "XTranslateCoordinates", found.TranslateCoordinates) &&
        Find(library, "XSendEvent", found.SendEvent) && Find(library, "XSync", found.Sync) &&
        Find(library, "XSetIOErrorHandler", found.SetIOErrorHandler) &&
        Find(library, "XSetErrorHandler", found.SetErrorHandler) &&
        Find(library, "XGetErrorText", found.GetErrorText);
    return found;
  }();
  return functions;
}

}  // namespace ballistics::sdl

#endif
