// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program: opens the window and runs the screens until the program ends. Its test
// build (BALLISTICS_PRESENT_CHOICE_HOOK) lets the environment choose how the window presents.
#include <exception>
#include <iostream>
#include <memory>
#include <new>

#include "display/display.h"
#include "display/sdl/sdl_backend.h"
#include "scene/icon.h"
#include "shell/program.h"

// The form SDL expects of a main function, whichever way its build hands it over.
int main(int, char**) {
  using namespace ballistics;
#if defined(BALLISTICS_PRESENT_CHOICE_HOOK)
  const PresentChoice choice = PresentChoiceFromEnvironment();
#else
  const PresentChoice choice = PresentChoice::ByMachine;
#endif
  std::unique_ptr<SdlBackend> backend;
  try {
    backend = std::make_unique<SdlBackend>(DrawIcon(), choice);
  } catch (const WindowError& error) {
    std::cerr << "cannot open a window: " << error.what() << '\n';
    return 1;
  }
  try {
    Display display(*backend);
    const int status = RunProgram(display);
    backend.reset();  // closes the window
    return status;
  } catch (const DisplayError& error) {
    backend.reset();
    std::cerr << error.what() << '\n';
    return 2;
  } catch (const WindowError& error) {
    backend.reset();
    std::cerr << "the window was lost: " << error.what() << '\n';
    return 1;
  } catch (const std::bad_alloc&) {
    backend.reset();
    std::cerr << kOutOfMemory << '\n';
    return 2;
  }
}
