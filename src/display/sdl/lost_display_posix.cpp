// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "display/sdl/lost_display.h"
#include "display/sdl/x11_library.h"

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
  if (!watching || Xlib().GetErrorText == nullptr) return 0;
  char text[256] = "";
  Xlib().GetErrorText(display, error->error_code, text, sizeof text);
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
  const XlibFunctions& xlib = Xlib();
  if (!xlib.Loaded) return;  // no X library: SDL has no X display to lose either
  xlib.SetIOErrorHandler(OnConnectionLost);
  xlib.SetErrorHandler(OnRequestFailed);
#endif
}

}  // namespace ballistics::sdl
