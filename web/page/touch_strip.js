// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The key strip of touch screens: its buttons, which press the keyboard's keys (and repeat
// while held), its arrangement beside or below the picture, and the room it leaves to the
// picture (arrangeTouch, called by layout). Read by the other parts: touch, release.

// The key strip: [its grid area, the button's accessible name, its label, and the
// KeyboardEvent code and key of the keyboard key it stands for], in reading order. The names
// are the keys' words in what the program says; a label in words is part of the name, so
// that speech input finds the button by what it shows.
var kStripKeys = [
  ["esc", "Escape", "Escape", "Escape", "Escape"],
  ["d1", "1", "1", "Digit1", "1"], ["d2", "2", "2", "Digit2", "2"], ["d3", "3", "3", "Digit3", "3"],
  ["d4", "4", "4", "Digit4", "4"], ["d5", "5", "5", "Digit5", "5"], ["d6", "6", "6", "Digit6", "6"],
  ["d7", "7", "7", "Digit7", "7"], ["d8", "8", "8", "Digit8", "8"], ["d9", "9", "9", "Digit9", "9"],
  ["d0", "0", "0", "Digit0", "0"],
  ["minus", "Минус", "\u2212", "Minus", "-"], ["plus", "Плюс", "+", "Equal", "+"],
  ["bksp", "Стереть", "\u232B", "Backspace", "Backspace"],
  // The game's M is the capital letter alone.
  ["s", "S", "S", "KeyS", "s"], ["m", "M", "M", "KeyM", "M"],
  ["space", "Пробел", "Пробел", "Space", " "],
  ["enter", "Ввод (Enter)", "Ввод", "Enter", "Enter"],
  ["left", "Влево", "\u2190", "ArrowLeft", "ArrowLeft"], ["up", "Вверх", "\u2191", "ArrowUp", "ArrowUp"],
  ["down", "Вниз", "\u2193", "ArrowDown", "ArrowDown"],
  ["right", "Вправо", "\u2192", "ArrowRight", "ArrowRight"]
];
// A held button repeats as a held key does at the desktops' usual pace: after half a
// second, then about thirty times a second.
var kRepeatDelay = 500;
var kRepeatInterval = 33;
var kGap = 6;  // between the buttons and around the strip, as in the page's style

var touch = false;       // the strip's controls are on the page
var keysShown = true;    // the toggle's state
var held = null;         // the button held down: { button, pointerId, timer }
var arrangement = "";

// A tap is the keyboard key's press, taken exactly as onKeyDown takes it.
function tapKey(entry) {
  if (ended) return;
  var p = pressOfKey(entry[3], entry[4], false, false);
  press(p.kind, p.value);
}

function release() {
  if (held === null) return;
  page.repeatTimer.clear(held.timer);
  held.button.classList.remove("held");
  held = null;
}

function repeatAfter(h, ms) {
  h.timer = page.repeatTimer.set(function () {
    if (held !== h) return;
    tapKey(h.button.stripKey);
    repeatAfter(h, kRepeatInterval);
  }, ms);
}

// The last button pressed repeats, as the last key pressed does on a keyboard.
function onKeyPointerDown(event) {
  if (event.button > 0) return;
  event.preventDefault();  // no focus, no mouse events made up from the touch
  release();
  var button = event.currentTarget;
  held = { button: button, pointerId: event.pointerId, timer: null };
  button.classList.add("held");
  tapKey(button.stripKey);
  repeatAfter(held, kRepeatDelay);
}

function onKeyPointerUp(event) {
  if (held !== null && held.pointerId === event.pointerId) release();
}

// A screen reader activates a button with a click of its own (no pointer): one press.
function onKeyClick(event) {
  if (event.detail === 0) tapKey(event.currentTarget.stripKey);
}

function buildStrip() {
  var keys = document.getElementById("keys");
  for (var i = 0; i < kStripKeys.length; ++i) {
    var entry = kStripKeys[i];
    var button = document.createElement("button");
    button.type = "button";
    button.tabIndex = -1;
    button.textContent = entry[2];
    button.setAttribute("aria-label", entry[1]);
    button.style.gridArea = entry[0];
    if (entry[2].length > 2) button.className = "word";
    button.stripKey = entry;
    button.addEventListener("pointerdown", onKeyPointerDown);
    button.addEventListener("pointerup", onKeyPointerUp);
    button.addEventListener("pointercancel", onKeyPointerUp);
    button.addEventListener("pointerleave", onKeyPointerUp);
    button.addEventListener("lostpointercapture", onKeyPointerUp);
    button.addEventListener("click", onKeyClick);
    keys.appendChild(button);
  }
  var panel = document.getElementById("touch");
  panel.addEventListener("contextmenu", function (event) { event.preventDefault(); });
  var bar = document.getElementById("bar");
  bar.addEventListener("pointerdown", function (event) { event.preventDefault(); });
  var toggle = document.getElementById("keys-toggle");
  toggle.addEventListener("click", function () {
    keysShown = !keysShown;
    release();
    keys.hidden = !keysShown;
    toggle.setAttribute("aria-pressed", keysShown ? "true" : "false");
    layout();
  });
  var full = document.getElementById("fullscreen");
  var root = document.documentElement;
  full.hidden = !root.requestFullscreen && !root.webkitRequestFullscreen;
  full.addEventListener("click", toggleFullscreen);
  var showFullscreen = function () {
    var on = document.fullscreenElement || document.webkitFullscreenElement;
    full.textContent = on ? "Обычный экран" : "Во весь экран";
  };
  document.addEventListener("fullscreenchange", showFullscreen);
  document.addEventListener("webkitfullscreenchange", showFullscreen);
}

// The strip's controls come on the page for good, on a device whose main pointer is coarse
// or at the first touch.
function enableTouch() {
  if (touch || canvas === null) return;
  touch = true;
  buildStrip();
  var licence = document.getElementById("licence");
  licence.removeAttribute("style");
  // Self-voicing joins the strip's own buttons.
  var bar = document.getElementById("bar");
  bar.appendChild(document.getElementById("voice"));
  bar.appendChild(document.getElementById("sound"));
  bar.appendChild(document.getElementById("voice-status"));
  document.getElementById("controls").appendChild(licence);
  document.documentElement.classList.add("touch");
  layout();
}

function onFirstTouch(event) {
  if (event.type === "touchstart" || event.pointerType === "touch") enableTouch();
}

// Arranges the strip for the room the window gives and returns the room left to the
// picture: in landscape beside or below it, whichever leaves the larger picture; in
// portrait below. The buttons shrink when the strip would not fit the window.
function arrangeTouch(room, ratio) {
  var panel = document.getElementById("touch");
  var across = window.innerWidth;
  var down = window.innerHeight;
  var candidates = across > down ? ["beside", "below"] : ["below"];
  var best = null;
  for (var i = 0; i < candidates.length; ++i) {
    var size = fitStrip(panel, candidates[i], across, down);
    var left = candidates[i] === "beside"
        ? { width: room.width - size.width, height: room.height }
        : { width: room.width, height: room.height - size.height };
    var fit = fitPicture(Math.floor(left.width * ratio), Math.floor(left.height * ratio));
    var area = fit.width * fit.height;
    if (best === null || area > best.area) best = { name: candidates[i], room: left, area: area };
  }
  if (best.name !== arrangement) fitStrip(panel, best.name, across, down);
  return best.room;
}

// Sets the strip's arrangement and the size of its buttons; returns its size.
function fitStrip(panel, name, across, down) {
  var root = document.documentElement;
  var key = Math.max(40, Math.min(72, Math.floor(Math.min(across, down) / 12)));
  var grids = name === "beside" ? ["tall"] : ["wide", "narrow"];
  var size = null;
  for (var i = 0; i < grids.length; ++i) {
    setArrangement(root, name, grids[i]);
    panel.style.setProperty("--key", key + "px");
    size = stripSize(panel);
    if (size.width <= across && size.height <= down) return size;
  }
  // Too large even so: smaller buttons, by the share the strip overflows, again while the
  // strip's other controls (which keep their size) still make it overflow.
  while (key > 16 && (size.width > across || size.height > down)) {
    var share = Math.min(across / size.width, down / size.height);
    key = Math.max(16, Math.min(key - 1, Math.floor((key + kGap) * share) - kGap));
    panel.style.setProperty("--key", key + "px");
    size = stripSize(panel);
  }
  return size;
}

// The strip's size with what overflows it (a grid wider than the window), rounded up to
// whole CSS pixels (see outerHeight).
function stripSize(panel) {
  var box = panel.getBoundingClientRect();
  return { width: Math.ceil(Math.max(box.width, panel.scrollWidth)),
           height: Math.ceil(Math.max(box.height, panel.scrollHeight)) };
}

function setArrangement(root, name, grid) {
  root.classList.remove("beside", "below", "wide", "narrow", "tall");
  root.classList.add(name, grid);
  arrangement = name;
}
