// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Stop requests and the time of day on Windows. Ctrl+C, Ctrl+Break and closing the console
// reach a program that has a console through its control handler, which posts a quit event
// as the window's close button does; a program without a console (the GUI program started
// from Explorer) is stopped through its window alone. The time of day is the system's
// local time.
#include <SDL.h>
#include <windows.h>

#include <mutex>

#include "display/sdl/platform.h"

namespace ballistics::sdl {

namespace {

// How long the handler of a closing console holds the process back (Windows ends it when
// the handler returns), so that the program closes its window and ends with status 0.
constexpr DWORD kCloseGraceMilliseconds = 3000;

BOOL WINAPI OnConsoleControl(DWORD event) {
  RequestStop();
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    Sleep(kCloseGraceMilliseconds);
  }
  return TRUE;
}

}  // namespace

void WatchStopSignals() {
  static std::once_flag once;
  std::call_once(once, [] { SetConsoleCtrlHandler(OnConsoleControl, TRUE); });
}

// SDL already asks Windows for timers of a millisecond.
void UseFineSleeps() {}

double LocalTimeOfDay() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return local.wHour * 3600.0 + local.wMinute * 60.0 + local.wSecond + local.wMilliseconds / 1000.0;
}

}  // namespace ballistics::sdl
