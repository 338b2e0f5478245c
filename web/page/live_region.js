// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Words for whoever cannot see the picture: the program's descriptions and the page's own
// answers in a live region for screen readers, spoken too while self-voicing is on
// (speech.js), and what the page's keys say again (the last words, the screen's keys).

// The program's descriptions go into a polite live region, each as a new paragraph: a screen
// reader says every addition once, even a sentence said before, and none is lost when several
// come in one task. The oldest paragraphs go once there are many.
var kSaidKept = 40;
var saidCount = 0;

// What the program said since the key it last took (its answer to that key), and the
// sentences of its last description that name keys: what the page's keys say again.
var answer = [];
var screenKeys = "";
// The program waits for the user (a key, or a loop that only polls), and a key it took in
// such a wait has had no answer yet: the answer is the newest thing to say, and what is still
// being spoken is stale. Descriptions that come without a key (the events of a flight) are
// spoken in turn.
var waitingForUser = false;
var keyUnanswered = false;

function addToRegion(text) {
  var region = document.getElementById("said");
  if (region === null) return;
  var line = document.createElement("p");
  line.textContent = text;
  line.setAttribute("data-n", String(++saidCount));
  region.appendChild(line);
  while (region.childNodes.length > kSaidKept) region.removeChild(region.firstChild);
}

// The page's own words (its keys and buttons answered): they drop what is being spoken.
function say(text) {
  if (ended) return;
  addToRegion(text);
  if (voice.on) speak(text, true);
}

// A sentence names keys when it says what a key does ("Enter — повторить") or asks for one.
function keySentences(text) {
  var sentences = text.match(/[^.!?]+[.!?]*/g) || [];
  return sentences.map(function (s) { return s.trim(); }).filter(function (s) {
    return / — /.test(s) || /(^|\s)(нажмите|стрелк)/i.test(s);
  }).join(" ");
}

function describe(text) {
  if (ended) return;
  if (keyUnanswered) answer = [];
  answer.push(text);
  var keys = keySentences(text);
  if (keys !== "") screenKeys = keys;
  addToRegion(text);
  var stale = keyUnanswered;
  keyUnanswered = false;
  if (voice.on) speak(text, stale);
}

function waiting(forUser) { waitingForUser = forUser; }

// The page's keys, said with the screen's by the keys key.
var kPageKeys = "Клавиши страницы: F1 — клавиши экрана, F9 — повторить сказанное, " +
    "F8 — озвучивание, F7 — звук, Tab — кнопки страницы.";

// The last description again; when that only names keys ("Enter — повторить, escape — в
// меню."), together with what came just before it in the same answer, which is what the
// keys are about: a flight's verdict, the score.
function repeatLast() {
  if (answer.length === 0) return;
  var last = answer[answer.length - 1];
  var onlyKeys = keySentences(last) === last.trim();
  say(onlyKeys && answer.length > 1 ? answer[answer.length - 2] + " " + last : last);
}

// The screen's keys as its outline names them, else as its last description that named any;
// a menu's items before them, which the menu names in full only the first time it is shown.
function sayKeys() {
  var o = screenOutline;
  var keys = o !== null && o.keys !== "" ? o.keys : screenKeys;
  var items = o !== null && o.role === "menu" ? "Пункты меню: " + o.items.join(", ") + ". " : "";
  say(items + (keys !== "" ? "Клавиши экрана: " + keys + " " : "") + kPageKeys);
}
