// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program in a web page: runs the screens on the browser backend; when the program ends,
// the page says so, and a programming error is shown there with its message.
#include <exception>
#include <new>

#include "display/display.h"
#include "display/web/web_backend.h"
#include "shell/program.h"

#if defined(BALLISTICS_WEB_TEST)
#include "display/testing/test_hooks.h"
extern "C" int web_test_pinned_random();
#endif

int main() {
  using namespace ballistics;
  static WebBackend backend;
  static Display display(backend);
#if defined(BALLISTICS_WEB_TEST)
  // The tests pin the generator through the page address, as the scripted runner's `random`.
  if (const int state = web_test_pinned_random(); state >= 0) {
    PinRandomState(display, static_cast<std::uint32_t>(state));
  }
#endif
  try {
    RunProgram(display);
    WebBackend::ShowEnd("Программа завершена. Обновите страницу, чтобы начать снова.", false);
  } catch (const DisplayError& error) {
    WebBackend::ShowEnd(error.what(), true);
  } catch (const std::bad_alloc&) {
    WebBackend::ShowEnd(kOutOfMemory, true);
  } catch (const std::exception& error) {
    WebBackend::ShowEnd(error.what(), true);
  }
  return 0;
}
