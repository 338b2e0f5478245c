// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// A test-only program on the desktop backend: shows a small picture and prints every press
// the backend hands to the keyboard queue, one line each ("press" and the key's bytes in
// hex; a press without a key is a bare "press"). It waits for keys until the window is
// closed or the process is stopped.
#include <cstdio>
#include <iostream>

#include "display/display.h"
#include "display/sdl/sdl_backend.h"
#include "support/key_bytes.h"

namespace {

class RecordingBackend : public ballistics::SdlBackend {
 public:
  // Presenting as the desktop tests ask, once each way.
  RecordingBackend() : SdlBackend({}, ballistics::PresentChoiceFromEnvironment()) {}

 protected:
  void OnPress(const ballistics::Key& key) override {
    std::printf("press%s\n", ballistics::KeyBytes(key).c_str());
    std::fflush(stdout);
  }
};

}  // namespace

int main() {
  using namespace ballistics;
  try {
    RecordingBackend backend;
    Display display(backend);
    display.SetMode(GraphicsMode);
    display.FillBox(0, 16, 639, 479, 1);
    display.PrintText("key probe");
    for (bool announced = false;;) {
      // The first wait shows the picture; from then on the keys can come.
      display.PollKey();
      if (!announced) {
        std::printf("ready\n");
        std::fflush(stdout);
        announced = true;
      }
      display.WaitKey(0);
      while (!display.PollKey().Empty()) {
      }
    }
  } catch (const WindowError& error) {
    std::cerr << "cannot open a window: " << error.what() << '\n';
    return 1;
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}
