// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Stop requests and the time of day on POSIX systems. A thread of its own takes the signals
// and posts a quit event, so a program waiting for a key sleeps without a timer.
#include <SDL.h>
#include <pthread.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

#include "display/sdl/platform.h"

namespace ballistics::sdl {

void WatchStopSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      // A signal the launching shell ignores (a job in the background) stays ignored.
      struct sigaction current {};
      if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        sigaddset(&stops, signal);
      }
    }
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    std::thread([stops] {
      for (;;) {
        int signal = 0;
        if (sigwait(&stops, &signal) != 0) continue;
        RequestStop();
      }
    }).detach();
  });
}

void UseFineSleeps() {
#if defined(__linux__)
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);  // one nanosecond
#endif
}

double LocalTimeOfDay() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const double fraction =
      std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + std::max(0.0, fraction);
}

}  // namespace ballistics::sdl
