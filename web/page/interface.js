// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the program reaches of the page, through the functions of web/web_library.js, and what
// the browser tests read back.

var page = {
  // When the program started and when its first picture was shown, in milliseconds since
  // the page began loading.
  startedAt: 0,
  firstPictureAt: 0,
  start: start,
  present: present,
  sleep: sleep,
  describe: describe,
  cue: cue,
  showText: showText,
  outline: showOutline,
  end: end,
  // The oldest press not yet taken, or null.
  takePress: function () {
    if (presses.length === 0) return null;
    if (waitingForUser) keyUnanswered = true;
    return presses.shift();
  },
  // Whether the program's wait from now on is one for the user.
  waiting: waiting,
  // The shortest time between two pictures, in milliseconds, and how often it was measured.
  framePeriod: function () { return framePeriod; },
  refreshMeasurements: 0,
  // The source tarball's and the guide's links: "not served" (from a file), "asking",
  // "beside" or "absent".
  sourceOffer: "",
  guideOffer: "",
  // The timers of a held button's repeats; the tests hold one on a clock of their own.
  repeatTimer: {
    set: function (run, ms) { return setTimeout(run, ms); },
    clear: function (id) { clearTimeout(id); }
  },
  // What the tests read back: how the canvas enlarges the picture.
  backing: function () { return { across: backingAcross, down: backingDown, height: pictureHeight }; }
};
