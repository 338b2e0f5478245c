// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/prompt.h"

#include <algorithm>

namespace ballistics {

// Puts up the prompt once, then reads keys until one equals an entry of prompt.Keys, so an empty
// list would keep it waiting for ever.
Key Ask(Display& display, const Prompt& prompt) {
  for (const PromptLine& line : prompt.Lines) WriteAt(display, line.Row, line.Column, line.Text);
  if (!prompt.Spoken.empty()) display.Describe(prompt.Spoken, prompt.Kind);
  if (prompt.Outline) display.Outline(*prompt.Outline);
  for (;;) {
    Key key;
    if (prompt.Read == PromptRead::AfterPress) {
      display.WaitKey(prompt.TimeOut);
      key = display.PollKey();
    } else {
      key = display.PollKey(PollRest::UntilKey);
    }
    // WaitKey's result is not used: a time-out without Key{} among the answers just starts another
    // wait.
    if (std::find(prompt.Keys.begin(), prompt.Keys.end(), key) != prompt.Keys.end()) return key;
  }
}

}  // namespace ballistics
