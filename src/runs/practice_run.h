// The practice run: the pupil types a release distance and watches the pass.
#pragma once

#include "display/display.h"
#include "shell/screen.h"

namespace ballistics {

Screen RunPracticeRun(Display& display);

}  // namespace ballistics
