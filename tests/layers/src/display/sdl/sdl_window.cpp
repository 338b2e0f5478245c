// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// A backend reaches the platform: its headers, the environment, files and libraries.
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "display/keys.h"

void Open(int argc, char** argv) {
  if (argc > 1 && std::getenv("HOME")) std::fclose(std::fopen(argv[1], "r"));
  if (void* speech = dlopen("libspeechd.so.2", RTLD_NOW)) dlclose(speech);
}
