// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser backend (src/display/web/web_backend.cpp) calls in the page (web/page/).
mergeInto(LibraryManager.library, {
  // Sleeps through Asyncify: the program is suspended and the browser runs until the page
  // wakes it (see BallisticsPage.sleep).
  web_sleep: function (ms, onKey) {
    return Asyncify.handleSleep(function (wakeUp) {
      BallisticsPage.sleep(ms, onKey !== 0, function () { wakeUp(0); });
    });
  },
  web_sleep__deps: ["$Asyncify"],

  // The oldest key press not yet taken: -1 for none, else kind * 2^24 + value.
  web_take_press: function () {
    var press = BallisticsPage.takePress();
    return press === null ? -1 : press[0] * 16777216 + press[1];
  },

  // The shortest time between two pictures, in seconds.
  web_frame_period: function () { return BallisticsPage.framePeriod() / 1000; },

  // The page around the program; `pixels` is where the program keeps the picture as the
  // canvas takes it (`width` x `height` RGBA pixels), which web_present's rows are taken from.
  web_start: function (pixels, width, height) {
    BallisticsPage.start({
      width: width,
      height: height,
      pixels: function (rows) { return new Uint8ClampedArray(HEAPU8.buffer, pixels, width * rows * 4); },
      layout: function (width, height, pictureHeight, maxBacking) {
        var at = _web_layout(width, height, pictureHeight, maxBacking) >> 2;
        return { width: HEAP32[at], height: HEAP32[at + 1], across: HEAP32[at + 2],
                 down: HEAP32[at + 3], whole: HEAP32[at + 4] !== 0 };
      }
    });
  },

  // The rectangle of rows `top`..`bottom`, columns `left`..`right` of the picture, `height`
  // rows high, has changed.
  web_present: function (height, top, bottom, left, right) {
    BallisticsPage.present(height, top, bottom, left, right);
  },

  web_time_of_day: function () {
    var now = new Date();
    return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() +
           now.getMilliseconds() / 1000;
  },

  // A description of what the program shows or what has just happened (UTF-8, not ended).
  web_describe: function (text, length) {
    BallisticsPage.describe(UTF8ToString(text, length));
  },

  // A sound cue of a flight: its kind (0 house, 1 plane, 2 closing, 3 release, 4 fall,
  // 5 impact, 6 quiet) and values (Pan -1..1 across the picture, Height 0..1 above the ground,
  // Metres before the house, Hit).
  web_cue: function (kind, pan, height, metres, hit) {
    BallisticsPage.cue(kind, pan, height, metres, hit !== 0);
  },

  // The program waits for the user from now on (1) or not (0); called when that changes.
  web_waiting: function (forUser) { BallisticsPage.waiting(forUser !== 0); },

  // The text grid as shown, a line per row of text.
  web_text: function (text, length) {
    BallisticsPage.showText(UTF8ToString(text, length));
  },

  // The screen's outline: its role (0 none, 1 page, 2 menu, 3 dialog), title, items (a line
  // each), the selected item (from 0, or -1) and the keys in words.
  web_outline: function (role, title, titleLength, items, itemsLength, selected, keys, keysLength) {
    var text = UTF8ToString(items, itemsLength);
    BallisticsPage.outline({
      role: ["none", "page", "menu", "dialog"][role],
      title: UTF8ToString(title, titleLength),
      items: text === "" ? [] : text.split("\n"),
      selected: selected,
      keys: UTF8ToString(keys, keysLength)
    });
  },

  web_end: function (message, isError) {
    BallisticsPage.end(UTF8ToString(message), isError !== 0);
  },

  // --- Test build only ----------------------------------------------------------------
  // The generator state pinned by the page address ("#random=N"), or -1.
  web_test_pinned_random: function () {
    var match = /(?:^#|&)random=(\d+)(?:&|$)/.exec(window.location.hash);
    return match ? Number(match[1]) : -1;
  },

  // What the program is doing, for the tests to read: published at every wait.
  web_test_state: function (idle, version, shownVersion, presses, waits) {
    var state = window.ballisticsTest || (window.ballisticsTest = { keys: [] });
    state.idle = idle !== 0;
    state.version = version;
    state.shownVersion = shownVersion;
    state.presses = presses;
    state.waits = waits;
    state.now = performance.now();
  },

  // Every key the backend hands to the program, as the bytes of the Key ("" for none).
  web_test_key: function (first, second, length) {
    var state = window.ballisticsTest || (window.ballisticsTest = { keys: [] });
    state.keys.push([first, second].slice(0, length));
  }
});
