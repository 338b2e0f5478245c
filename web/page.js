// The page around the program: the canvas and its crisp scaling, the keyboard, the sleeps the
// program's waits are made of, and the notice shown when the program has ended. The program
// reaches it only through the functions of web/web_library.js.
var BallisticsPage = (function () {
  "use strict";

  var kWidth = 640;
  var kFrameHeight = 480;  // both modes fill the same 4:3 frame
  // A whole-number scale is kept while it fills at least this share of the largest frame the
  // window holds; below that the picture is enlarged sharply to the full frame instead.
  var kWholeScaleShare = 0.85;
  var kMaxBacking = 8192;

  // Keys without a character, by KeyboardEvent.code: their PC scan codes.
  var kScanCodes = {
    ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77,
    Home: 71, End: 79, PageUp: 73, PageDown: 81, Insert: 82, Delete: 83,
    F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68
  };
  // The keypad's keys while Num Lock is off, by the KeyboardEvent.key they then give.
  var kKeypadNames = {
    ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77,
    Home: 71, End: 79, PageUp: 73, PageDown: 81, Insert: 82, Delete: 83
  };
  var kControlCharacters = { Escape: 27, Enter: 13, NumpadEnter: 13, Backspace: 8, Tab: 9 };
  var kModifiers = {
    ShiftLeft: 1, ShiftRight: 1, ControlLeft: 1, ControlRight: 1, AltLeft: 1, AltRight: 1,
    MetaLeft: 1, MetaRight: 1, OSLeft: 1, OSRight: 1, CapsLock: 1, NumLock: 1, ScrollLock: 1,
    AltGraph: 1, ContextMenu: 1
  };
  // Alt with a letter gives the letter key's scan code (Alt+Q: 16), A..Z.
  var kLetterScanCodes = [30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44];

  // A press waiting for the program: [kind, value]; kind 0 gives no key (Shift alone),
  // 1 a character (value: its Unicode code point), 2 a key without one (value: scan code).
  var presses = [];
  var waiter = null;       // the sleep the program is in, if any
  var frameReady = false;  // an animation frame has come since the last picture was shown
  var frameAsked = false;
  var keyWakeQueued = false;
  var canvas = null;
  var context = null;
  var source = null;       // the picture at 1x when the canvas holds an enlarged copy
  var sourceContext = null;
  var pictureHeight = 400;
  var backingAcross = 1;
  var backingDown = 1;
  var ended = false;
  var channel = null;

  function fitPicture(width, height) {
    width = Math.max(width, 1);
    height = Math.max(height, 1);
    var fit = Math.min(width / kWidth, height / kFrameHeight);
    var whole = Math.floor(fit);
    var rect = { width: 0, height: 0 };
    if (whole >= 1 && whole >= kWholeScaleShare * fit) {
      rect.width = kWidth * whole;
      rect.height = kFrameHeight * whole;
    } else if (width * kFrameHeight <= height * kWidth) {
      rect.width = width;
      rect.height = Math.max(1, Math.floor(width * kFrameHeight / kWidth));
    } else {
      rect.height = height;
      rect.width = Math.max(1, Math.floor(height * kWidth / kFrameHeight));
    }
    return rect;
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
    var reserved = ended && notice !== null ? notice.offsetHeight : 0;
    var rect = fitPicture(Math.floor(window.innerWidth * ratio),
                          Math.floor((window.innerHeight - reserved) * ratio));
    var whole = rect.width % kWidth === 0 && rect.height % pictureHeight === 0;
    var across = whole ? 1 : Math.ceil(rect.width / kWidth);
    var down = whole ? 1 : Math.ceil(rect.height / pictureHeight);
    across = Math.max(1, Math.min(across, Math.floor(kMaxBacking / kWidth)));
    down = Math.max(1, Math.min(down, Math.floor(kMaxBacking / pictureHeight)));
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
    canvas.style.imageRendering = whole ? "pixelated" : "auto";
    if (!ended) copySource();
  }

  // The picture is kept at 1x on a canvas of its own, so that a new size of the window is
  // drawn at once from it.
  function copySource() {
    context.imageSmoothingEnabled = false;
    context.drawImage(source, 0, 0, kWidth, pictureHeight, 0, 0, canvas.width, canvas.height);
  }

  // Shows a picture of 640 x `height` RGBA pixels.
  function present(pixels, height) {
    if (ended) return;
    sourceContext.putImageData(new ImageData(pixels, kWidth, height), 0, 0);
    if (height !== pictureHeight) {
      pictureHeight = height;
      layout();
    } else {
      copySource();
    }
    frameReady = false;
    if (page.firstPictureAt === 0) page.firstPictureAt = performance.now();
  }

  function wake(reason) {
    if (waiter === null) return;
    var w = waiter;
    if (reason === "key" && !w.onKey) return;
    if (reason === "frame" && !w.onFrame) return;
    waiter = null;
    if (w.timer !== null) clearTimeout(w.timer);
    w.resume();
  }

  function onAnimationFrame() {
    frameAsked = false;
    frameReady = true;
    wake("frame");
  }

  // Lets the browser run for a moment: ends at the earliest of `ms` milliseconds (none when
  // negative; at once, in a task of its own and without the timers' 4 ms clamp, when 0), the
  // next key press (`onKey`) and the next animation frame (`onFrame`).
  function sleep(ms, onKey, onFrame, resume) {
    var w = { onKey: onKey, onFrame: onFrame, timer: null, resume: resume };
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
    queueMicrotask(function () {
      keyWakeQueued = false;
      wake("key");
    });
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
  // `code`. What the page takes for itself never also reaches the browser, so arrows, space
  // and Backspace neither scroll nor navigate; Ctrl combinations and F5, F11, F12 stay the
  // browser's.
  function onKeyDown(event) {
    if (ended || event.isComposing) return;
    var code = event.code || "";
    var key = event.key || "";
    var alt = event.altKey && !event.ctrlKey && !event.metaKey;
    if (alt && (code === "Enter" || code === "NumpadEnter")) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    if (code === "F11" || code === "F12" || key === "F11" || key === "F12") return;
    var kind = 0;
    var value = 0;
    var handled = true;
    if (kModifiers[code] || kModifiers[key]) {
      handled = false;
    } else if (event.ctrlKey || event.metaKey) {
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
    if (handled) event.preventDefault();
    press(kind, value);
  }

  function toggleFullscreen() {
    var root = document.documentElement;
    if (document.fullscreenElement) {
      if (document.exitFullscreen) document.exitFullscreen();
    } else if (root.requestFullscreen) {
      root.requestFullscreen().catch(function () {});
    }
  }

  function start() {
    canvas = document.getElementById("screen");
    context = canvas.getContext("2d", { alpha: false });
    source = document.createElement("canvas");
    source.width = kWidth;
    source.height = kFrameHeight;
    sourceContext = source.getContext("2d", { alpha: false });
    channel = new MessageChannel();
    channel.port1.onmessage = function () { wake("time"); };
    window.addEventListener("keydown", onKeyDown, true);
    window.addEventListener("resize", layout);
    layout();
    context.fillStyle = "#000";
    context.fillRect(0, 0, canvas.width, canvas.height);
  }

  // The program has ended: the canvas goes black and the notice below it tells what to do.
  function end(message, isError) {
    ended = true;
    presses = [];
    window.removeEventListener("keydown", onKeyDown, true);
    var notice = document.getElementById("notice");
    if (notice !== null) {
      notice.textContent = message;
      notice.className = isError ? "error" : "";
      notice.hidden = false;
    }
    layout();
    context.fillStyle = "#000";
    context.fillRect(0, 0, canvas.width, canvas.height);
  }

  var page = {
    // When the first picture was shown, in milliseconds since the page began loading.
    firstPictureAt: 0,
    start: start,
    present: present,
    sleep: sleep,
    end: end,
    // The oldest press not yet taken, or null.
    takePress: function () { return presses.length ? presses.shift() : null; },
    frameReady: function () { return frameReady; },
    askFrame: function () {
      if (frameAsked) return;
      frameAsked = true;
      requestAnimationFrame(onAnimationFrame);
    },
    // What the tests read back: how the canvas enlarges the picture.
    backing: function () { return { across: backingAcross, down: backingDown, height: pictureHeight }; }
  };
  return page;
})();

if (typeof document !== "undefined") {
  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", BallisticsPage.start);
  } else {
    BallisticsPage.start();
  }
}
