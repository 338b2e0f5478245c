// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Start and end: the page set up around the program when it starts (the canvas, the listeners,
// the strip on a touch screen), and the notice shown when it has ended. Read by the other
// parts: ended.

var ended = false;

function start(programSide) {
  page.startedAt = performance.now();
  program = programSide;
  kWidth = program.width;
  kFrameHeight = program.height;
  canvas = document.getElementById("screen");
  // Desynchronized: a picture put on the canvas goes to the screen without waiting for the
  // page's own next frame, which the page then never needs to run.
  context = canvas.getContext("2d", { alpha: false, desynchronized: true });
  source = document.createElement("canvas");
  source.width = kWidth;
  source.height = kFrameHeight;
  sourceContext = source.getContext("2d", { alpha: false });
  channel = new MessageChannel();
  channel.port1.onmessage = function () { wake("time"); };
  window.addEventListener("keydown", onKeyDown, true);
  window.addEventListener("resize", layout);
  window.addEventListener("pointerdown", onFirstTouch, true);
  window.addEventListener("touchstart", onFirstTouch, { capture: true, passive: true });
  var voiceButton = document.getElementById("voice");
  if (voiceButton !== null) {
    voiceButton.addEventListener("click", function () {
      toggleVoice();
      canvas.focus();
    });
  }
  var soundButton = document.getElementById("sound");
  if (soundButton !== null) {
    soundButton.addEventListener("click", function () {
      setSound(!sound.on);
      canvas.focus();
    });
  }
  if (window.matchMedia && window.matchMedia("(pointer: coarse)").matches) enableTouch();
  layout();
  canvas.focus();
  offerSource();
  context.fillStyle = "#000";
  context.fillRect(0, 0, canvas.width, canvas.height);
  watchRefresh();
}

// The program has ended: the canvas goes black and the notice below it tells what to do.
function end(message, isError) {
  silence();
  ended = true;
  presses = [];
  window.removeEventListener("keydown", onKeyDown, true);
  release();
  var notice = document.getElementById("notice");
  if (notice !== null) {
    notice.textContent = message;
    notice.className = isError ? "error" : "";
    notice.hidden = false;
  }
  // A screen reader says the notice (a status message); self-voicing says it too, the newest
  // thing there is to say.
  if (voice.on) speak(message, true);
  layout();
  context.fillStyle = "#000";
  context.fillRect(0, 0, canvas.width, canvas.height);
}
