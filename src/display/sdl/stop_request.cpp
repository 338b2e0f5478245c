// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The stop request shared by every system: a flag the waits read, and a quit event that
// wakes the event wait at once while SDL's event queue is open.
#include <SDL.h>

#include <atomic>
#include <mutex>

#include "display/sdl/platform.h"

namespace ballistics::sdl {

namespace {

std::atomic<bool> stopRequested{false};
std::mutex eventsMutex;  // guards posting events against SDL going away
bool eventsOpen = false;

}  // namespace

void RequestStop() {
  stopRequested = true;
  const std::lock_guard<std::mutex> lock(eventsMutex);
  if (eventsOpen) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
}

bool StopRequested() { return stopRequested; }

void SetStopEventsOpen(bool open) {
  const std::lock_guard<std::mutex> lock(eventsMutex);
  eventsOpen = open;
}

}  // namespace ballistics::sdl
