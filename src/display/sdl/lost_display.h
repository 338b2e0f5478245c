// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The end of the program when its display goes away under it: the X server dies, or another
// program destroys the window. Xlib would print its own report (six lines for a destroyed
// window) and exit; the program says so in one line of its own instead, and ends with
// status 1 as for a window it cannot open.
#pragma once

namespace ballistics::sdl {

// Before SDL's video is opened: when it talks to an X server, losing that server or the
// window writes "lost the display: <what happened>" to the standard error and ends the process
// with status 1. Does nothing for other video drivers.
void WatchForLostDisplay();
// From the start of the window's teardown on: a request that fails while the window and
// its resources are taken down is no lost display, and the program still ends normally.
void StopWatchingForLostDisplay();

}  // namespace ballistics::sdl
