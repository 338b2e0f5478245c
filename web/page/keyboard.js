// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard: the keys the page answers itself (F1, F7, F8, F9), the full screen (Alt+Enter),
// and every other key handed to the program as key translation makes it.

// So arrows, space and Backspace neither scroll nor navigate; Ctrl combinations and F5,
// F11, F12 stay the browser's.
function onKeyDown(event) {
  if (ended || event.isComposing) return;
  var code = event.code || "";
  var key = event.key || "";
  var own = pageKeys[code];
  if (own !== undefined && !event.ctrlKey && !event.metaKey && !event.altKey) {
    event.preventDefault();
    if (!event.repeat) own();
    return;
  }
  // A button of the page that has the focus takes its own keys.
  if (event.target && event.target.tagName === "BUTTON") return;
  var alt = event.altKey && !event.ctrlKey && !event.metaKey;
  if (alt && (code === "Enter" || code === "NumpadEnter")) {
    event.preventDefault();
    if (!event.repeat) toggleFullscreen();
    return;
  }
  var p = pressOfKey(code, key, alt, event.ctrlKey || event.metaKey);
  if (p === null) return;
  if (p.handled) event.preventDefault();
  press(p.kind, p.value);
}

// The page's own keys, which the program never gets.
var pageKeys = {};
pageKeys[kVoiceKey] = function () { toggleVoice(); };
pageKeys[kRepeatKey] = repeatLast;
pageKeys[kKeysKey] = sayKeys;
pageKeys[kSoundKey] = function () { setSound(!sound.on); };
