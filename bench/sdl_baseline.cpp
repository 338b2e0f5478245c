// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The bare SDL baseline of desktop.sh: a window of the same size that presents the same
// window rectangles at the same moments as a recorded run of the program (the trace the
// desktop program writes when BALLISTICS_PRESENT_TRACE names a file), through the window
// surface, each rectangle filled with a new colour. It does none of the program's work, so
// its processor time is the floor of presenting those rectangles.
//
// Usage: sdl-baseline TRACE WIDTH HEIGHT [NAME:FROM:TO ...]
//   Prints, for each NAME, the share of one core it used from FROM to TO seconds of the
//   trace's clock, then its peak memory.
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Frame {
  double At = 0;
  std::vector<SDL_Rect> Rects;
};

struct Span {
  std::string Name;
  double From = 0;
  double To = 0;
  double CpuFrom = -1;
  double CpuTo = -1;
};

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::vector<Frame> ReadTrace(const char* path) {
  std::vector<Frame> frames;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with('#')) continue;  // the trace's start stamp
    std::istringstream fields(line);
    double at = 0;
    SDL_Rect rect{};
    if (!(fields >> at >> rect.x >> rect.y >> rect.w >> rect.h)) continue;
    if (frames.empty() || frames.back().At != at) frames.push_back(Frame{at, {}});
    frames.back().Rects.push_back(rect);
  }
  return frames;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s TRACE WIDTH HEIGHT [NAME:FROM:TO ...]\n", argv[0]);
    return 2;
  }
  const std::vector<Frame> frames = ReadTrace(argv[1]);
  const int width = std::stoi(argv[2]);
  const int height = std::stoi(argv[3]);
  std::vector<Span> spans;
  for (int i = 4; i < argc; ++i) {
    std::string text = argv[i];
    for (char& c : text) c = c == ':' ? ' ' : c;
    std::istringstream words(text);
    Span span;
    words >> span.Name >> span.From >> span.To;
    spans.push_back(span);
  }

  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "%s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("baseline", 0, 0, width, height, 0);
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr) {
    std::fprintf(stderr, "%s\n", SDL_GetError());
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  auto now = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  auto account = [&](double at) {
    for (Span& span : spans) {
      if (span.CpuFrom < 0 && at >= span.From) span.CpuFrom = CpuSeconds();
      if (span.CpuTo < 0 && at >= span.To) span.CpuTo = CpuSeconds();
    }
  };
  Uint8 shade = 0;
  for (const Frame& frame : frames) {
    // Waits in SDL's event wait, as the program does, until the frame is due.
    for (double left = frame.At - now(); left > 0; left = frame.At - now()) {
      account(now());
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, static_cast<int>(left * 1000) + 1) != 0) continue;
    }
    account(now());
    shade = static_cast<Uint8>(shade + 37);
    surface = SDL_GetWindowSurface(window);
    for (const SDL_Rect& rect : frame.Rects) {
      SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, shade, 85, 255 - shade));
    }
    SDL_UpdateWindowSurfaceRects(window, frame.Rects.data(), static_cast<int>(frame.Rects.size()));
  }
  account(1e300);
  for (const Span& span : spans) {
    std::printf("%s %.3f\n", span.Name.c_str(),
                (span.CpuTo - span.CpuFrom) / (span.To - span.From) * 100);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak_kib %ld\n", usage.ru_maxrss);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
