// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the window needs from the window system beyond SDL: on X11, whether the display can
// render directly at all, the legacy title property, and the window's real size after a
// fullscreen switch, through the X library SDL loads (x11_library.h).
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>
#include <utility>

#include "display/sdl/sdl_paths.h"
#include "display/sdl/x11_library.h"

namespace ballistics::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

bool X11Window(SDL_Window* window, Display*& display, ::Window& handle) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  if (!Xlib().Loaded) return false;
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
    if (Xlib().QueryExtension(display, extension, &opcode, &event, &error) != 0) return false;
  }
  return true;
}

bool SetLegacyTitle(SDL_Window* window, const char* utf8) {
  Display* display = nullptr;
  ::Window handle = 0;
  if (!X11Window(window, display, handle)) return false;
  const Atom utf8String = Xlib().InternAtom(display, "UTF8_STRING", 0);
  for (const char* property : {"WM_NAME", "_NET_WM_NAME"}) {
    const Atom name = Xlib().InternAtom(display, property, 0);
    if (utf8String == 0 || name == 0) return false;
    Xlib().ChangeProperty(display, handle, name, utf8String, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(utf8),
                          static_cast<int>(std::strlen(utf8)));
  }
  Xlib().Flush(display);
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
  if (Xlib().GetGeometry(display, handle, &root, &x, &y, &width, &height, &border, &depth) == 0) {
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
  if (Xlib().TranslateCoordinates(display, handle, root, 0, 0, &x, &y, &child) == 0) return;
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
    Xlib().SendEvent(display, handle, 0, 0, &event);
  }
  // Back from the server and taken by SDL before the next frame is laid out.
  Xlib().Sync(display, 0);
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
