// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// Key translation: a browser's key (KeyboardEvent.code and .key) as the program knows it, a
// character or a PC scan code, after the key tables made from the program's own
// (BallisticsKeyTable, made from src/display/keys.inc).

var kScanCodes = BallisticsKeyTable.scanCodes;
var kKeypadNames = BallisticsKeyTable.keypad;
var kControlCharacters = BallisticsKeyTable.characters;
var kModifiers = BallisticsKeyTable.keyless;
var kLetterScanCodes = BallisticsKeyTable.letters;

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
