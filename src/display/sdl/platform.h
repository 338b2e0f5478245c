// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the desktop program needs of the operating system besides SDL: a stop asked for from
// outside the window (Ctrl+C in the terminal, SIGTERM, a hang-up) and the local time of day.
// One implementation a system, chosen by the build.
#pragma once

namespace ballistics::sdl {

// Starts watching for stop requests (once; later calls do nothing). A request sets
// StopRequested and, while the event queue is open, posts a quit event that wakes the
// program's event wait at once.
void WatchStopSignals();
// Sets StopRequested and posts the quit event: what a watched stop does, on every system.
void RequestStop();
bool StopRequested();
// Whether SDL's event queue may take the quit event (between SDL_Init and SDL_Quit).
void SetStopEventsOpen(bool open);

// Asks the system to end the program's sleeps as close to their time as it can (by default
// Linux lets a sleep run some 50 us long to gather wake-ups), so that the event wait ends
// a pause at its millisecond.
void UseFineSleeps();

// Seconds since local midnight, with the fraction of the current second.
double LocalTimeOfDay();

}  // namespace ballistics::sdl
