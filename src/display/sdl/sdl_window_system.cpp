// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the window needs from the window system beyond SDL: on X11, whether the display can
// render directly at all, and the legacy title property. The X library is the one SDL has
// already loaded, reached by name, so the program links to nothing more than SDL.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>

#include "display/sdl/sdl_paths.h"

namespace ballistics::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

struct X11Calls {
  using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
  using InternAtom = Atom (*)(Display*, const char*, int);
  using ChangeProperty = int (*)(Display*, ::Window, Atom, Atom, int, int, const unsigned char*,
                                 int);
  using Flush = int (*)(Display*);
  QueryExtension queryExtension = nullptr;
  InternAtom internAtom = nullptr;
  ChangeProperty changeProperty = nullptr;
  Flush flush = nullptr;
  bool loaded = false;
};

const X11Calls& Calls() {
  static const X11Calls calls = [] {
    X11Calls found;
    void* library = SDL_LoadObject("libX11.so.6");
    if (library == nullptr) return found;
    found.queryExtension =
        reinterpret_cast<X11Calls::QueryExtension>(SDL_LoadFunction(library, "XQueryExtension"));
    found.internAtom =
        reinterpret_cast<X11Calls::InternAtom>(SDL_LoadFunction(library, "XInternAtom"));
    found.changeProperty =
        reinterpret_cast<X11Calls::ChangeProperty>(SDL_LoadFunction(library, "XChangeProperty"));
    found.flush = reinterpret_cast<X11Calls::Flush>(SDL_LoadFunction(library, "XFlush"));
    found.loaded = found.queryExtension && found.internAtom && found.changeProperty && found.flush;
    return found;  // the library stays loaded, as SDL keeps it
  }();
  return calls;
}

bool X11Window(SDL_Window* window, Display*& display, ::Window& handle) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  if (!Calls().loaded) return false;
  display = info.info.x11.display;
  handle = info.info.x11.window;
  return true;
}

}  // namespace

bool DisplayLacksDirectRendering(SDL_Window* window) {
  Display* display = nullptr;
  ::Window handle = 0;
  if (!X11Window(window, display, handle)) return false;
  int opcode = 0;
  int event = 0;
  int error = 0;
  // DRI3 and DRI2 serve Mesa's drivers, NV-GLX NVIDIA's; without any of them OpenGL can
  // only be rendered in software (or indirectly by the server).
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
    if (Calls().queryExtension(display, extension, &opcode, &event, &error) != 0) return false;
  }
  return true;
}

void SetLegacyTitle(SDL_Window* window, const char* utf8) {
  Display* display = nullptr;
  ::Window handle = 0;
  if (!X11Window(window, display, handle)) return;
  const Atom utf8String = Calls().internAtom(display, "UTF8_STRING", 0);
  const Atom wmName = Calls().internAtom(display, "WM_NAME", 0);
  if (utf8String == 0 || wmName == 0) return;
  Calls().changeProperty(display, handle, wmName, utf8String, 8, PropModeReplace,
                         reinterpret_cast<const unsigned char*>(utf8),
                         static_cast<int>(std::strlen(utf8)));
  Calls().flush(display);
}

#else

bool DisplayLacksDirectRendering(SDL_Window* window) {
  (void)window;
  return false;
}

void SetLegacyTitle(SDL_Window* window, const char* utf8) {
  (void)window;
  (void)utf8;
}

#endif

}  // namespace ballistics::sdl
