// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The end of the desktop backend's window on a real X server (Xvfb): once the window is
// gone, a request that failed on its way (as SDL's wake-up sent to a window closed a moment
// later may) is reported late, when SDL closes its connections; that report is no lost
// display, and the program still ends with its own status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "desktop/desktop_session.h"
#include "display/display.h"
#include "display/sdl/sdl_backend.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>

namespace ballistics::desktop {
namespace {

// Shows a window, takes it down, then has the server report a request that failed after it.
void ShowWindowThenReportAFailedRequest(const std::string& display) {
  setenv("DISPLAY", display.c_str(), 1);
  {
    SdlBackend backend({}, PresentChoice::Software);
    ballistics::Display screen(backend);
    screen.SetMode(GraphicsMode);
    screen.PollKey();  // the first wait opens the window and shows the picture
  }
  ::Display* x = XOpenDisplay(display.c_str());
  if (x == nullptr) _exit(3);
  const Window gone = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(x, gone);
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = gone;
  event.xclient.format = 32;
  XSendEvent(x, gone, False, NoEventMask, &event);
  XSync(x, False);  // the BadWindow report arrives here
  XCloseDisplay(x);
  _exit(0);
}

TEST(LateXError, AFailedRequestReportedAfterTheWindowIsGoneEndsNothing) {
  if (const std::optional<std::string> missing = MissingTool()) GTEST_SKIP() << *missing;
  DesktopSession session;
  EXPECT_EXIT(ShowWindowThenReportAFailedRequest(session.XDisplay()), testing::ExitedWithCode(0),
              "");
}

}  // namespace
}  // namespace ballistics::desktop
