// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "display/sdl/lost_display.h"

// The X library is loaded when the program starts, by name, as SDL loads it: the program
// links to nothing more than SDL, and runs where there is no X library at all.
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace ballistics::sdl {

namespace {

// Whether a failed request still means a lost display: from before SDL opens its video to
// the start of the window's teardown.
std::atomic<bool> watching{false};

// Writes the line and ends at once: nothing of the display is left to give back, and no
// exit handler may talk to the X server again.
[[noreturn]] void LostDisplay(const std::string& what) {
  const std::string line = "lost the display: " + what + "\n";
  for (std::size_t written = 0; written < line.size();) {
    const ssize_t n = write(STDERR_FILENO, line.data() + written, line.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  _exit(1);
}

#if defined(SDL_VIDEO_DRIVER_X11)

struct XlibCalls {
  using SetIOErrorHandler = XIOErrorHandler (*)(XIOErrorHandler);
  using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
  using GetErrorText = int (*)(Display*, int, char*, int);
  SetIOErrorHandler setIOErrorHandler = nullptr;
  SetErrorHandler setErrorHandler = nullptr;
  GetErrorText getErrorText = nullptr;
};

const XlibCalls& Xlib() {
  static const XlibCalls calls = [] {
    XlibCalls found;
    void* library = SDL_LoadObject("libX11.so.6");
    if (library == nullptr) return found;
    found.setIOErrorHandler = reinterpret_cast<XlibCalls::SetIOErrorHandler>(
        SDL_LoadFunction(library, "XSetIOErrorHandler"));
    found.setErrorHandler =
        reinterpret_cast<XlibCalls::SetErrorHandler>(SDL_LoadFunction(library, "XSetErrorHandler"));
    found.getErrorText =
        reinterpret_cast<XlibCalls::GetErrorText>(SDL_LoadFunction(library, "XGetErrorText"));
    return found;  // the library stays loaded: SDL takes the same one
  }();
  return calls;
}

// The connection broke: the server ended or was killed.
int OnConnectionLost(::Display* display) {
  const char* name = display != nullptr ? DisplayString(display) : nullptr;
  LostDisplay("the connection to the X server " + std::string(name != nullptr ? name : "") +
              " was broken");
}

// A request failed. Outside the window's life (the teardown, and SDL closing its connections
// after it) it is a late report on a resource already let go, and ends nothing: SDL puts
// back the handler it found when it quits, and a request of its own still on its way, such
// as the wake-up sent to a window closed a moment later, is reported only then.
// Otherwise SDL checks the requests that may fail with handlers of its own; one that
// reaches here means the window or the server's resources are gone. A window destroyed from
// outside shows as a bad window or drawable, of the core protocol or of an extension
// (GLXBadDrawable, GLXBadCurrentWindow).
int OnRequestFailed(::Display* display, XErrorEvent* error) {
  if (!watching || Xlib().getErrorText == nullptr) return 0;
  char text[256] = "";
  Xlib().getErrorText(display, error->error_code, text, sizeof text);
  const std::string name(text);
  if (error->error_code == BadWindow || error->error_code == BadDrawable ||
      name.find("Window") != std::string::npos || name.find("Drawable") != std::string::npos) {
    LostDisplay("the window was destroyed from outside");
  }
  LostDisplay("the X server refused request " + std::to_string(error->request_code) + ": " + name);
}

#endif

}  // namespace

void StopWatchingForLostDisplay() { watching = false; }

// Installed before SDL opens its video, so that SDL takes these handlers for the ones it
// found: its own handler hands what it does not handle on to them, and they are the ones it
// puts back when it quits. With any other video driver Xlib is never used and they never run.
void WatchForLostDisplay() {
  watching = true;
#if defined(SDL_VIDEO_DRIVER_X11)
  const XlibCalls& xlib = Xlib();
  if (xlib.setIOErrorHandler == nullptr || xlib.setErrorHandler == nullptr ||
      xlib.getErrorText == nullptr) {
    return;  // no X library: SDL has no X display to lose either
  }
  xlib.setIOErrorHandler(OnConnectionLost);
  xlib.setErrorHandler(OnRequestFailed);
#endif
}

}  // namespace ballistics::sdl
