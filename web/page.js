// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the program: the canvas and its crisp scaling, the keyboard and the key strip
// of touch screens, the sleeps the program's waits are made of, the notice shown when the
// program has ended and the licence line; for screen readers the program's descriptions in a
// live region, a copy of the text on the screen, and speech of its own when asked for. The program reaches it only through the functions of
// web/web_library.js.
var BallisticsPage = (function () {
  "use strict";

  // The picture's width and the frame's height, which both modes fill (4:3), as the program
  // gives them at its start.
  var kWidth = 0;
  var kFrameHeight = 0;
  var kMaxBacking = 8192;

  var kScanCodes = BallisticsKeyTable.scanCodes;
  var kKeypadNames = BallisticsKeyTable.keypad;
  var kControlCharacters = { Escape: 27, Enter: 13, NumpadEnter: 13, Backspace: 8, Tab: 9 };
  var kModifiers = {
    ShiftLeft: 1, ShiftRight: 1, ControlLeft: 1, ControlRight: 1, AltLeft: 1, AltRight: 1,
    MetaLeft: 1, MetaRight: 1, OSLeft: 1, OSRight: 1, CapsLock: 1, NumLock: 1, ScrollLock: 1,
    AltGraph: 1, ContextMenu: 1
  };
  var kLetterScanCodes = BallisticsKeyTable.letters;

  // A press waiting for the program: [kind, value]; kind 0 gives no key (Shift alone),
  // 1 a character (value: its Unicode code point), 2 a key without one (value: scan code).
  var presses = [];
  var waiter = null;       // the sleep the program is in, if any
  var keyWakeQueued = false;
  // The program shows at most one picture per refresh of the screen, and at most 60 a second:
  // milliseconds between pictures, measured from animation frames (measureRefresh).
  var kShortestFramePeriod = 1000 / 60;
  var kLongestFramePeriod = 1000 / 30;
  var framePeriod = kShortestFramePeriod;
  var program = null;      // the program's side: its picture and the layout's arithmetic
  var canvas = null;
  var context = null;
  var source = null;       // the picture at 1x when the canvas holds an enlarged copy
  var sourceContext = null;
  var pictureHeight = 400;
  var backingAcross = 1;
  var backingDown = 1;
  var ended = false;
  var channel = null;
  var shown = false;          // the program has shown its first picture
  var licenceShown = false;   // the licence line is placed once the first picture is out

  // The picture's frame in an area of `width` x `height` device pixels, and how the canvas
  // enlarges it: { width, height, across, down, whole }.
  function fitPicture(width, height) {
    return program.layout(width, height, pictureHeight, kMaxBacking);
  }

  // Sizes the canvas for the window and the picture's height (480, or 400 in the text mode).
  // When the frame is a whole multiple of the picture the canvas holds the picture at 1x and
  // the browser enlarges it with `pixelated`; otherwise (the 640x400 text screen in a 4:3
  // frame, a window too small for a whole scale) the canvas holds the picture enlarged by
  // whole factors with nearest neighbours, and the browser reduces that smoothly to the frame,
  // so that no row or column is doubled unevenly.
  function layout() {
    if (canvas === null) return;
    var ratio = window.devicePixelRatio || 1;
    var notice = document.getElementById("notice");
    var reserved = ended && notice !== null ? outerHeight(notice) : 0;
    var room = { width: window.innerWidth, height: window.innerHeight - reserved };
    if (touch) room = arrangeTouch(room, ratio);
    var rect = fitPicture(Math.floor(room.width * ratio), Math.floor(room.height * ratio));
    var across = rect.across;
    var down = rect.down;
    var width = kWidth * across;
    var height = pictureHeight * down;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;  // clears the canvas: the picture is drawn again below
      canvas.height = height;
    }
    backingAcross = across;
    backingDown = down;
    canvas.style.width = rect.width / ratio + "px";
    canvas.style.height = rect.height / ratio + "px";
    canvas.style.imageRendering = rect.whole ? "pixelated" : "auto";
    if (!ended && shown) drawRows(0, pictureHeight - 1);
    if (licenceShown || ended) placeLicence();
  }

  // The room an element takes in the flow, its margins included, in whole CSS pixels: a
  // text's box is a fraction of a pixel wide or high, and a layout made of rounded sizes
  // could stand that fraction outside the window.
  function outerHeight(element) {
    var style = getComputedStyle(element);
    return Math.ceil(element.getBoundingClientRect().height + parseFloat(style.marginTop || "0") +
                     parseFloat(style.marginBottom || "0"));
  }

  // --- Touch screens ---------------------------------------------------------------------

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

  // --- Words for whoever cannot see the picture ---------------------------------------------

  // The program's descriptions go into a polite live region, each as a new paragraph: a screen
  // reader says every addition once, even a sentence said before, and none is lost when several
  // come in one task. The oldest paragraphs go once there are many.
  var kSaidKept = 40;
  var saidCount = 0;

  // What the program said last, and the sentences of its last description that name keys:
  // what the page's keys say again.
  var lastSaid = "";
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
    lastSaid = text;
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

  function repeatLast() {
    if (lastSaid !== "") say(lastSaid);
  }

  // The screen's keys as its outline names them, else as its last description that named any;
  // a menu's items before them, which the menu names in full only the first time it is shown.
  function sayKeys() {
    var o = screenOutline;
    var keys = o !== null && o.keys !== "" ? o.keys : screenKeys;
    var items = o !== null && o.role === "menu" ? "Пункты меню: " + o.items.join(", ") + ". " : "";
    say(items + (keys !== "" ? "Клавиши экрана: " + keys + " " : "") + kPageKeys);
  }

  // The copy of the screen for the screen reader's reading keys: the screen's outline when it
  // has one (a page as a heading and a list of its sentences or steps, a menu as a list with
  // its selected item marked, a dialog as a dialog), else its text, a paragraph per line.
  var screenText = "";
  var screenOutline = null;

  function showText(text) {
    screenText = text;
    if (screenOutline === null) renderCopy();
  }

  function showOutline(outline) {
    screenOutline = outline.role === "none" ? null : outline;
    renderCopy();
  }

  function element(tag, text) {
    var e = document.createElement(tag);
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function renderCopy() {
    var grid = document.getElementById("grid");
    if (grid === null) return;
    while (grid.firstChild) grid.removeChild(grid.firstChild);
    var o = screenOutline;
    if (o === null) {
      var lines = screenText.split("\n").filter(function (line) { return line !== ""; });
      for (var i = 0; i < lines.length; ++i) grid.appendChild(element("p", lines[i]));
      return;
    }
    var box = grid;
    var heading = element("h2", o.title);
    if (o.role === "dialog") {
      box = element("div");
      box.setAttribute("role", "dialog");
      heading.id = "outline-title";
      box.setAttribute("aria-labelledby", heading.id);
      grid.appendChild(box);
    }
    box.appendChild(heading);
    var list = element(o.role === "page" ? "ol" : "ul");
    for (var j = 0; j < o.items.length; ++j) {
      var item = element("li", o.items[j]);
      if (j === o.selected) item.setAttribute("aria-current", "true");
      list.appendChild(item);
    }
    box.appendChild(list);
    if (o.keys !== "") {
      var keys = element("p", o.keys);
      keys.className = "keys";
      box.appendChild(keys);
    }
  }

  // Self-voicing, for pupils without a screen reader: off until the button or F8 turns it on;
  // then each description is spoken by the browser in a Russian voice.
  var voice = { on: false, chosen: null, asking: false };
  var kVoiceKey = "F8";
  var kRepeatKey = "F9";
  var kKeysKey = "F1";
  var kNoVoice = "Озвучивание невозможно: в этом браузере нет русского голоса.";
  // Said by whatever voice there is, in its own language, besides the sentence above.
  var kNoVoiceInEnglish = "This browser has no Russian voice: the lesson cannot be spoken.";

  function russianVoice() {
    var synth = window.speechSynthesis;
    var voices = synth ? synth.getVoices() : [];
    for (var i = 0; i < voices.length; ++i) {
      if (/^ru([-_]|$)/i.test(voices[i].lang || "")) return voices[i];
    }
    return null;
  }

  function canSpeak() {
    return !!window.speechSynthesis && typeof SpeechSynthesisUtterance !== "undefined";
  }

  function utter(text, chosen, lang) {
    var utterance = new SpeechSynthesisUtterance(text);
    utterance.lang = lang;
    if (chosen !== null) {
      try {
        utterance.voice = chosen;
      } catch (e) {
        // a voice the engine did not list itself: the language alone chooses
      }
    }
    window.speechSynthesis.speak(utterance);
  }

  // `stale`: what is being spoken and queued is dropped first.
  function speak(text, stale) {
    if (!canSpeak() || voice.chosen === null) return;
    if (stale) window.speechSynthesis.cancel();
    utter(text, voice.chosen, voice.chosen.lang || "ru-RU");
  }

  // Without a Russian voice the page says so aloud through the voice there is: the sentence in
  // Russian for an engine that can still read it, and in the voice's language.
  function sayNoVoice() {
    if (!canSpeak()) return;
    var voices = window.speechSynthesis.getVoices();
    if (voices.length === 0) return;
    var any = voices[0];
    for (var i = 0; i < voices.length; ++i) {
      if (voices[i]["default"]) any = voices[i];
    }
    window.speechSynthesis.cancel();
    utter(kNoVoice, null, "ru-RU");
    utter(kNoVoiceInEnglish, any, any.lang || "en");
  }

  function showVoice(state) {
    var button = document.getElementById("voice");
    var status = document.getElementById("voice-status");
    if (button !== null) button.setAttribute("aria-pressed", voice.on ? "true" : "false");
    if (status !== null) {
      status.textContent = state === "none" ? "Нет русского голоса" : "";
      status.hidden = state !== "none";
    }
    if (licenceShown || ended) placeLicence();  // the button's corner has grown or shrunk
  }

  // Turning it on needs the browser's voices, which some browsers list only a moment later.
  function setVoice(on) {
    var synth = window.speechSynthesis;
    if (!on) {
      voice.on = false;
      voice.asking = false;
      if (synth) synth.cancel();
      showVoice("off");
      say("Озвучивание выключено.");
      return;
    }
    if (voice.on || voice.asking) return;
    var decide = function () {
      if (!voice.asking) return;
      voice.asking = false;
      voice.chosen = russianVoice();
      if (voice.chosen === null) {
        showVoice("none");
        addToRegion(kNoVoice);
        sayNoVoice();
        return;
      }
      voice.on = true;
      showVoice("on");
      say("Озвучивание включено.");
    };
    voice.asking = true;
    if (!synth || synth.getVoices().length > 0) {
      decide();
      return;
    }
    var listen = function () {
      synth.removeEventListener("voiceschanged", listen);
      decide();
    };
    synth.addEventListener("voiceschanged", listen);
    setTimeout(function () {
      synth.removeEventListener("voiceschanged", listen);
      decide();
    }, 2000);
  }

  function toggleVoice() { setVoice(!voice.on); }

  // --- Sounds ---------------------------------------------------------------------------

  // Sound cues of the flights, for whoever plays by ear: off until the button or F7 turns them
  // on (a browser lets a page make sound only after a key or a click). Each sound stands where
  // its thing is on the picture, from the left ear to the right. The house is a high bell, rung
  // twice when a scene is drawn; the plane an engine that rises as it closes on the house; a
  // click marks each 100 m closer (two over the house); the release is a low thud, the falling
  // bomb a whistle that drops with it, the impact a crash, with a chord when it hit.
  var sound = { on: false, context: null, engine: null, whistle: null };
  var kSoundKey = "F7";
  var kCueKinds = ["house", "plane", "closing", "release", "fall", "impact", "quiet"];

  function setSound(on) {
    if (on === sound.on) return;
    if (on) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) {
        say("Звук невозможен: этот браузер не воспроизводит звуки.");
        return;
      }
      if (sound.context === null) sound.context = new Context();
      if (sound.context.resume) quietly(sound.context.resume());
    } else {
      silence();
    }
    sound.on = on;
    var button = document.getElementById("sound");
    if (button !== null) button.setAttribute("aria-pressed", on ? "true" : "false");
    say(on ? "Звук включён." : "Звук выключен.");
  }

  function quietly(result) {
    if (result && result.catch) result.catch(function () {});
  }

  // Where a sound goes: to `pan` (-1 the left ear, 1 the right).
  function placed(pan) {
    var ctx = sound.context;
    if (!ctx.createStereoPanner) return { input: ctx.destination, pan: null };
    var node = ctx.createStereoPanner();
    node.pan.setValueAtTime(pan, ctx.currentTime);
    node.connect(ctx.destination);
    return { input: node, pan: node.pan };
  }

  // A tone of `type` from `from` Hz to `to` Hz over `seconds`, fading out, at `pan`; `delay`
  // seconds from now.
  function tone(type, from, to, seconds, level, pan, delay) {
    var ctx = sound.context;
    var at = ctx.currentTime + (delay || 0);
    var oscillator = ctx.createOscillator();
    var gain = ctx.createGain();
    oscillator.type = type;
    oscillator.frequency.setValueAtTime(from, at);
    if (to !== from) oscillator.frequency.exponentialRampToValueAtTime(to, at + seconds);
    gain.gain.setValueAtTime(level, at);
    gain.gain.exponentialRampToValueAtTime(0.0001, at + seconds);
    oscillator.connect(gain);
    gain.connect(placed(pan).input);
    oscillator.start(at);
    oscillator.stop(at + seconds);
  }

  // A crash of noise at `pan`, the same every time.
  function crash(pan) {
    var ctx = sound.context;
    var seconds = 0.6;
    var length = Math.max(1, Math.floor(ctx.sampleRate * seconds));
    var buffer = ctx.createBuffer(1, length, ctx.sampleRate);
    var data = buffer.getChannelData(0);
    var state = 12345;
    for (var i = 0; i < length; ++i) {
      state = (state * 1103515245 + 12345) & 0x7fffffff;
      data[i] = (state / 0x3fffffff - 1) * Math.pow(1 - i / length, 2);
    }
    var source = ctx.createBufferSource();
    var gain = ctx.createGain();
    source.buffer = buffer;
    gain.gain.setValueAtTime(0.5, ctx.currentTime);
    source.connect(gain);
    gain.connect(placed(pan).input);
    source.start(ctx.currentTime);
  }

  // A tone that lasts and follows what it stands for: { oscillator, gain, pan }.
  function lasting(type, frequency, level, pan) {
    var ctx = sound.context;
    var oscillator = ctx.createOscillator();
    var gain = ctx.createGain();
    var place = placed(pan);
    oscillator.type = type;
    oscillator.frequency.setValueAtTime(frequency, ctx.currentTime);
    gain.gain.setValueAtTime(level, ctx.currentTime);
    oscillator.connect(gain);
    gain.connect(place.input);
    oscillator.start(ctx.currentTime);
    return { oscillator: oscillator, gain: gain, pan: place.pan };
  }

  function follow(tone, frequency, pan) {
    var now = sound.context.currentTime;
    if (tone.pan !== null) tone.pan.setTargetAtTime(pan, now, 0.01);
    tone.oscillator.frequency.setTargetAtTime(frequency, now, 0.01);
  }

  function stop(tone) {
    if (tone === null) return null;
    var now = sound.context.currentTime;
    tone.gain.gain.setTargetAtTime(0, now, 0.02);
    tone.oscillator.stop(now + 0.1);
    return null;
  }

  function silence() {
    if (sound.context === null) return;
    sound.engine = stop(sound.engine);
    sound.whistle = stop(sound.whistle);
  }

  // The engine's pitch: 880 Hz over the house, an octave lower 1500 m before it, an octave
  // higher 1500 m beyond it (and no higher), 220 Hz from 3000 m before it on.
  function enginePitch(metres) {
    return 880 * Math.pow(2, -Math.max(-1500, Math.min(3000, metres)) / 1500);
  }

  // A cue of the program's (web_cue): sounded while the sounds are on.
  function cue(kind, pan, height, metres, hit) {
    if (ended || !sound.on || sound.context === null) return;
    switch (kCueKinds[kind]) {
      case "house":
        tone("sine", 1568, 1568, 0.25, 0.2, pan, 0);
        tone("sine", 1568, 1568, 0.25, 0.2, pan, 0.3);
        break;
      case "plane":
        if (sound.engine === null) {
          sound.engine = lasting("sawtooth", enginePitch(metres), 0.05, pan);
        } else {
          follow(sound.engine, enginePitch(metres), pan);
        }
        break;
      case "closing":
        tone("square", 2000, 2000, 0.03, 0.1, pan, 0);
        if (metres <= 0) tone("square", 2000, 2000, 0.03, 0.1, pan, 0.08);
        break;
      case "release":
        tone("sine", 220, 80, 0.25, 0.5, pan, 0);
        break;
      case "fall":
        if (sound.whistle === null) {
          sound.whistle = lasting("triangle", 400 + 1200 * height, 0.08, pan);
        } else {
          follow(sound.whistle, 400 + 1200 * height, pan);
        }
        break;
      case "impact":
        sound.whistle = stop(sound.whistle);
        crash(pan);
        if (hit) {
          tone("sine", 523, 523, 0.8, 0.15, pan, 0.1);
          tone("sine", 659, 659, 0.8, 0.15, pan, 0.1);
          tone("sine", 784, 784, 0.8, 0.15, pan, 0.1);
        }
        break;
      case "quiet":
        silence();
        break;
    }
  }

  // --- The licence line ------------------------------------------------------------------

  // Without the strip the line takes no room from the picture: it sits below it, or beside it
  // at the bottom where the window leaves room at the side, and is not shown when neither has
  // room. It never covers the self-voicing button in the window's corner: below the picture it
  // keeps the button's width clear on both sides, so that it stays centred; beside it, it
  // stands above the button. With the strip it stands among the strip's controls.
  function placeLicence() {
    var licence = document.getElementById("licence");
    if (touch || licence === null) return;
    var style = licence.style;
    var box = canvas.getBoundingClientRect();
    var bottom = box.bottom;
    var notice = document.getElementById("notice");
    if (ended && notice !== null) bottom = Math.max(bottom, notice.getBoundingClientRect().bottom);
    var across = window.innerWidth;
    var down = window.innerHeight;
    var bar = document.getElementById("voice-bar");
    var barBox = bar !== null ? bar.getBoundingClientRect() : null;
    var corner = barBox !== null && barBox.width > 0
        ? { clear: Math.ceil(across - barBox.left) + 4, top: Math.floor(barBox.top) - 4 }
        : { clear: 0, top: down };
    var height = 0;
    var width = across - 2 * corner.clear;
    var free = down - bottom;
    if (width >= 110) {
      style.width = width + "px";
      style.textAlign = "center";
      height = Math.ceil(licence.getBoundingClientRect().height);
      if (free >= height + 4) {
        style.left = corner.clear + "px";
        style.top = Math.floor(bottom + (free - height) / 2) + "px";
        style.visibility = "visible";
        return;
      }
    }
    var side = across - box.right;
    if (side >= 110) {
      style.width = Math.floor(side - 16) + "px";
      style.textAlign = "left";
      height = Math.ceil(licence.getBoundingClientRect().height);
      var top = Math.min(down - 8, corner.top) - height;
      if (top >= 0) {
        style.left = Math.ceil(box.right + 8) + "px";
        style.top = top + "px";
        style.visibility = "visible";
        return;
      }
    }
    style.visibility = "hidden";
  }

  // The check for the files beside the page (the source tarball; the teacher's guide when the
  // page is served from the downloads page's folder), made in a worker: asked by the page
  // itself, a missing file would be reported in the page's console. A server's page in place
  // of a missing tarball (HTML) does not count. Only the page's own server is asked.
  var kBesideCheck =
      "onmessage = function (e) {" +
      "  Promise.all(e.data.map(function (file) {" +
      "    return fetch(file.url, { method: 'HEAD', cache: 'no-store' }).then(function (r) {" +
      "      var type = r.headers.get('Content-Type') || '';" +
      "      var ok = r.ok && (file.html ? /text\\/html/.test(type) : !/text\\/html/.test(type));" +
      // The (empty) answer is read to its end, so that the request is over when the worker goes.
      "      return r.arrayBuffer().then(function () { return ok; }, function () { return ok; });" +
      "    }, function () { return false; });" +
      "  })).then(postMessage);" +
      "};";

  // Links the source tarball and the guide when the page is served over http(s) and the files
  // are beside it.
  function offerSource() {
    var licence = document.getElementById("licence");
    if (licence === null) return;
    if (!/^https?:$/.test(window.location.protocol) || typeof Worker === "undefined") {
      page.sourceOffer = "not served";
      page.guideOffer = "not served";
      return;
    }
    page.sourceOffer = "asking";
    page.guideOffer = "asking";
    var files = [
      { url: new URL(licence.getAttribute("data-source"), window.location.href).href, html: false },
      { url: new URL(licence.getAttribute("data-guide"), window.location.href).href, html: true }
    ];
    var script = URL.createObjectURL(new Blob([kBesideCheck], { type: "text/javascript" }));
    var answered = function (beside) {
      page.sourceOffer = beside[0] ? "beside" : "absent";
      page.guideOffer = beside[1] ? "beside" : "absent";
      document.getElementById("source").hidden = !beside[0];
      document.getElementById("guide").hidden = !beside[1];
      URL.revokeObjectURL(script);
      layout();
    };
    try {
      var worker = new Worker(script);
      worker.onmessage = function (event) {
        worker.terminate();
        var data = event.data;
        answered([Array.isArray(data) && data[0] === true, Array.isArray(data) && data[1] === true]);
      };
      worker.onerror = function (event) {
        event.preventDefault();
        worker.terminate();
        answered([false, false]);
      };
      worker.postMessage(files);
    } catch (e) {
      answered([false, false]);  // workers refused (a strict content policy): no links
    }
  }

  // The program's picture as the canvas takes it, made again only when the picture's height
  // changes or the program's memory grew (which gives it a new buffer). An ImageData made per
  // picture tells the JS engine each time of the program's whole memory behind it, which set
  // off a full collection several times a second while the screen saver ran.
  var image = null;
  var imageBuffer = null;

  function pictureImage() {
    var pixels = program.pixels(pictureHeight);
    if (image === null || image.height !== pictureHeight || imageBuffer !== pixels.buffer) {
      image = new ImageData(pixels, kWidth, pictureHeight);
      imageBuffer = pixels.buffer;
    }
    return image;
  }

  // Puts the rectangle of picture rows `top`..`bottom`, columns `left`..`right` (all of them
  // when left out) on the canvas from the program's picture: straight onto the canvas when it
  // holds the picture at 1x, else through a canvas at 1x, from which the rectangle is enlarged
  // by nearest neighbours.
  function drawRows(top, bottom, left, right) {
    if (left === undefined) {
      left = 0;
      right = kWidth - 1;
    }
    var rows = bottom - top + 1;
    var columns = right - left + 1;
    if (rows <= 0 || columns <= 0) return;
    var image = pictureImage();
    if (backingAcross === 1 && backingDown === 1) {
      context.putImageData(image, 0, 0, left, top, columns, rows);
      return;
    }
    sourceContext.putImageData(image, 0, 0, left, top, columns, rows);
    context.imageSmoothingEnabled = false;
    context.drawImage(source, left, top, columns, rows, left * backingAcross, top * backingDown,
                      columns * backingAcross, rows * backingDown);
  }

  // The rectangle of rows `top`..`bottom`, columns `left`..`right` of the picture, `height`
  // rows high, has changed.
  function present(height, top, bottom, left, right) {
    if (ended) return;
    presentedSinceMeasured = true;
    var first = !shown;
    shown = true;
    if (height !== pictureHeight) {
      pictureHeight = height;
      layout();  // draws the whole picture
    } else {
      drawRows(top, bottom, left, right);
    }
    if (first) {
      page.firstPictureAt = performance.now();
      // Placing the line measures the page; done after the first picture, it does not hold
      // the picture up.
      setTimeout(function () {
        licenceShown = true;
        placeLicence();
      }, 0);
    }
  }

  function wake(reason) {
    if (waiter === null) return;
    var w = waiter;
    if (reason === "key" && !w.onKey) return;
    waiter = null;
    if (w.timer !== null) clearTimeout(w.timer);
    w.resume();
  }

  // The screen's refresh period: the shortest of the last few measurements, each the median
  // of a dozen animation frames' intervals. The first is taken while the page is still busy
  // loading, when the browser often misses frames; the page measures again once it has loaded,
  // when it comes back into view and, while it shows pictures, every half minute. So a busy
  // start does not halve the pictures for good, one stall more does not either, and a screen
  // that changes its rate is followed. The pictures themselves go out on the program's timers:
  // a page that asked for every animation frame would make the browser run its whole frame
  // each refresh, at a cost of its own even when nothing changes.
  var kRefreshFrames = 12;
  var kRefreshKept = 3;
  var kRefreshAfterLoad = [1000, 4000];
  var kRefreshInterval = 30000;
  var refreshMeasured = [];
  var refreshMeasuring = false;
  var presentedSinceMeasured = false;

  function measureRefresh() {
    if (refreshMeasuring || document.hidden) return;
    refreshMeasuring = true;
    presentedSinceMeasured = false;
    var times = [];
    var step = function (time) {
      times.push(time);
      if (times.length < kRefreshFrames) {
        requestAnimationFrame(step);
        return;
      }
      refreshMeasuring = false;
      var intervals = [];
      for (var i = 1; i < times.length; ++i) intervals.push(times[i] - times[i - 1]);
      intervals.sort(function (a, b) { return a - b; });
      refreshMeasured.push(intervals[Math.floor(intervals.length / 2)]);
      if (refreshMeasured.length > kRefreshKept) refreshMeasured.shift();
      var shortest = Math.min.apply(null, refreshMeasured);
      framePeriod = Math.min(kLongestFramePeriod, Math.max(kShortestFramePeriod, shortest));
      ++page.refreshMeasurements;
    };
    requestAnimationFrame(step);
  }

  function watchRefresh() {
    measureRefresh();
    for (var i = 0; i < kRefreshAfterLoad.length; ++i) setTimeout(measureRefresh, kRefreshAfterLoad[i]);
    // A waiting screen shows nothing new and costs no measurement.
    setInterval(function () {
      if (presentedSinceMeasured) measureRefresh();
    }, kRefreshInterval);
    document.addEventListener("visibilitychange", measureRefresh);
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

  function letterScanCode(code) {
    if (code.length === 4 && code.lastIndexOf("Key", 0) === 0) {
      var letter = code.charCodeAt(3) - 65;
      if (letter >= 0 && letter < 26) return kLetterScanCodes[letter];
    }
    return 0;
  }

  function isOneCharacter(text) {
    return text.length === 1 || (text.length === 2 && text.codePointAt(0) > 0xFFFF);
  }

  // The keyboard as the program knows it: characters from `key`, the keys without one from
  // `code`. Gives the press [kind, value] and whether the page takes the key for itself (then
  // it never also reaches the browser), or null for a key that is the browser's alone.
  function pressOfKey(code, key, alt, ctrl) {
    if (code === "F11" || code === "F12" || key === "F11" || key === "F12") return null;
    // Tab and Shift+Tab go from the canvas to the page's buttons and back.
    if (code === "Tab" || key === "Tab") return null;
    var kind = 0;
    var value = 0;
    var handled = true;
    if (kModifiers[code] || kModifiers[key]) {
      handled = false;
    } else if (ctrl) {
      handled = false;  // ends a wait for a key, as any press does; the browser keeps it
    } else if (kControlCharacters[code] !== undefined) {
      kind = 1;
      value = kControlCharacters[code];
    } else if (code.lastIndexOf("Numpad", 0) === 0 && kKeypadNames[key] !== undefined) {
      kind = 2;
      value = kKeypadNames[key];
    } else if (kScanCodes[code] !== undefined) {
      kind = 2;
      value = kScanCodes[code];
      handled = code !== "F5";  // F5 still reloads the page
    } else if (alt && letterScanCode(code) !== 0) {
      kind = 2;
      value = letterScanCode(code);
    } else if (kControlCharacters[key] !== undefined) {
      kind = 1;
      value = kControlCharacters[key];
    } else if (isOneCharacter(key)) {
      kind = 1;
      value = key.codePointAt(0);
    }
    // Anything else (a dead key, a key without a character the program knows) is a press
    // that yields no key.
    return { kind: kind, value: value, handled: handled };
  }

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

  function toggleFullscreen() {
    var root = document.documentElement;
    var quiet = function (result) {
      if (result && result.catch) result.catch(function () {});
    };
    if (document.fullscreenElement) {
      if (document.exitFullscreen) quiet(document.exitFullscreen());
    } else if (document.webkitFullscreenElement) {
      if (document.webkitExitFullscreen) document.webkitExitFullscreen();
    } else if (root.requestFullscreen) {
      quiet(root.requestFullscreen());
    } else if (root.webkitRequestFullscreen) {
      root.webkitRequestFullscreen();
    }
  }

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
  return page;
})();

// The program (WebAssembly) is carried in the page as base64. Compiling it from the bytes
// decoded here is much quicker than the loader's own way, a fetch of the data: address, which
// goes through the browser's network service and back before compilation can begin.
Module["instantiateWasm"] = function (imports, receiveInstance) {
  var text = wasmBinaryFile.slice(wasmBinaryFile.indexOf(",") + 1);
  var bytes;
  if (typeof Uint8Array.fromBase64 === "function") {
    bytes = Uint8Array.fromBase64(text);
  } else {
    var binary = atob(text);
    bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  }
  WebAssembly.instantiate(bytes, imports).then(function (result) {
    receiveInstance(result.instance, result.module);
  }, function (reason) {
    err("failed to asynchronously prepare wasm: " + reason);
    abort(reason);
  });
  return {};
};
