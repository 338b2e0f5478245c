// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Sleep and wake: the sleeps the program's waits are made of (web_sleep) and the key presses
// that end them, queued for the program in order of arrival.

// A press waiting for the program: [kind, value]; kind 0 gives no key (Shift alone),
// 1 a character (value: its Unicode code point), 2 a key without one (value: scan code).
var presses = [];
var waiter = null;       // the sleep the program is in, if any
var keyWakeQueued = false;
var channel = null;

function wake(reason) {
  if (waiter === null) return;
  var w = waiter;
  if (reason === "key" && !w.onKey) return;
  waiter = null;
  if (w.timer !== null) clearTimeout(w.timer);
  w.resume();
}

// Lets the browser run for a moment: ends at the earlier of `ms` milliseconds (none when
// negative; at once, in a task of its own and without the timers' 4 ms clamp, when 0) and
// the next key press (`onKey`).
function sleep(ms, onKey, resume) {
  var w = { onKey: onKey, timer: null, resume: resume };
  waiter = w;
  if (ms === 0) {
    channel.port2.postMessage(0);
  } else if (ms > 0) {
    w.timer = setTimeout(function () { w.timer = null; if (waiter === w) wake("time"); }, ms);
  }
}

// The program takes the press once the event has been handled: keys that arrive together
// (typed ahead in one task) reach it together, as they would a program busy drawing.
function press(kind, value) {
  presses.push([kind, value]);
  if (keyWakeQueued) return;
  keyWakeQueued = true;
  afterThisTask(function () {
    keyWakeQueued = false;
    wake("key");
  });
}

// Runs `callback` once the current task is done, before any other: a microtask, through a
// resolved promise where the browser has no queueMicrotask (Chrome before 71, Firefox
// before 69, Safari before 12.1).
function afterThisTask(callback) {
  if (typeof queueMicrotask === "function") {
    queueMicrotask(callback);
  } else {
    Promise.resolve().then(callback);
  }
}
