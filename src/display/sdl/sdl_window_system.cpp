// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the window needs from the window system beyond SDL: on X11, whether the display can
// render directly at all, the legacy title property, and the window's real size after a
// fullscreen switch. The X library is the one SDL has
// already loaded, reached by name, so the program links to nothing more than SDL.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>
#include <utility>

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
  using GetGeometry = int (*)(Display*, Drawable, ::Window*, int*, int*, unsigned*, unsigned*,
                              unsigned*, unsigned*);
  using TranslateCoordinates = int (*)(Display*, ::Window, ::Window, int, int, int*, int*,
                                       ::Window*);
  using SendEvent = int (*)(Display*, ::Window, int, long, XEvent*);
  using Sync = int (*)(Display*, int);
  QueryExtension queryExtension = nullptr;
  InternAtom internAtom = nullptr;
  ChangeProperty changeProperty = nullptr;
  Flush flush = nullptr;
  GetGeometry getGeometry = nullptr;
  TranslateCoordinates translateCoordinates = nullptr;
  SendEvent sendEvent = nullptr;
  Sync sync = nullptr;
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
    found.getGeometry =
        reinterpret_cast<X11Calls::GetGeometry>(SDL_LoadFunction(library, "XGetGeometry"));
    found.translateCoordinates = reinterpret_cast<X11Calls::TranslateCoordinates>(
        SDL_LoadFunction(library, "XTranslateCoordinates"));
    found.sendEvent =
        reinterpret_cast<X11Calls::SendEvent>(SDL_LoadFunction(library, "XSendEvent"));
    found.sync = reinterpret_cast<X11Calls::Sync>(SDL_LoadFunction(library, "XSync"));
    found.loaded = found.queryExtension && found.internAtom && found.changeProperty &&
                   found.flush && found.getGeometry && found.translateCoordinates &&
                   found.sendEvent && found.sync;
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

bool SetLegacyTitle(SDL_Window* window, const char* utf8) {
  Display* display = nullptr;
  ::Window handle = 0;
  if (!X11Window(window, display, handle)) return false;
  const Atom utf8String = Calls().internAtom(display, "UTF8_STRING", 0);
  for (const char* property : {"WM_NAME", "_NET_WM_NAME"}) {
    const Atom name = Calls().internAtom(display, property, 0);
    if (utf8String == 0 || name == 0) return false;
    Calls().changeProperty(display, handle, name, utf8String, 8, PropModeReplace,
                           reinterpret_cast<const unsigned char*>(utf8),
                           static_cast<int>(std::strlen(utf8)));
  }
  Calls().flush(display);
  return true;
}

void FollowRealWindowSize(SDL_Window* window) {
  Display* display = nullptr;
  ::Window handle = 0;
  if (!X11Window(window, display, handle)) return;
  ::Window root = 0;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  if (Calls().getGeometry(display, handle, &root, &x, &y, &width, &height, &border, &depth) == 0) {
    return;
  }
  // The configure events that came before the answer, taken as SDL takes them: what is left
  // to tell is a size SDL assumed.
  SDL_PumpEvents();
  int assumedWidth = 0;
  int assumedHeight = 0;
  SDL_GetWindowSize(window, &assumedWidth, &assumedHeight);
  const int realWidth = static_cast<int>(width);
  const int realHeight = static_cast<int>(height);
  if (assumedWidth == realWidth && assumedHeight == realHeight) return;
  ::Window child = 0;
  if (Calls().translateCoordinates(display, handle, root, 0, 0, &x, &y, &child) == 0) return;
  // Told as the window manager tells a size, by a configure event sent to the window (with
  // no event mask it reaches this program alone). SDL takes a size from a configure event
  // only when it differs from the last one it saw, which was the real size: so first the
  // size SDL assumed, which it already has, then the real one.
  XEvent event{};
  event.xconfigure.type = ConfigureNotify;
  event.xconfigure.display = display;
  event.xconfigure.event = handle;
  event.xconfigure.window = handle;
  event.xconfigure.x = x;
  event.xconfigure.y = y;
  event.xconfigure.border_width = static_cast<int>(border);
  event.xconfigure.above = None;
  for (const auto& [w, h] : {std::pair{assumedWidth, assumedHeight}, {realWidth, realHeight}}) {
    event.xconfigure.width = w;
    event.xconfigure.height = h;
    Calls().sendEvent(display, handle, 0, 0, &event);
  }
  // Back from the server and taken by SDL before the next frame is laid out.
  Calls().sync(display, 0);
  SDL_PumpEvents();
}

#else

bool DisplayLacksDirectRendering(SDL_Window* window) {
  (void)window;
  return false;
}

bool SetLegacyTitle(SDL_Window* window, const char* utf8) {
  (void)window;
  (void)utf8;
  return false;
}

void FollowRealWindowSize(SDL_Window* window) { (void)window; }

#endif

}  // namespace ballistics::sdl
