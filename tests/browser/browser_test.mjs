// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The web page in Chromium: played with the same keys as a scripted runner session and
// compared with the runner's pictures pixel by pixel; the keyboard, the scaling of the canvas
// and the end of the program checked on their own; the key strip on touch screens, and the
// licence line with its link to the source; what the page says for screen readers and speaks
// itself, and its accessibility. Run by run_browser_tests, which builds the pages and
// sets the environment below.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createServer } from "node:http";
import { mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { chromium } from "playwright-core";
import { kChromiumArgs } from "./chromium.mjs";
import { readIndexedPng, writeIndexedPng } from "./png.mjs";

const acorn = createRequire(import.meta.url)("acorn");
const sourceDir = join(dirname(fileURLToPath(import.meta.url)), "..", "..");

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the tests through run_browser_tests`);
  return value;
};
const testPage = env("BALLISTICS_TEST_PAGE");
const page = env("BALLISTICS_PAGE");
const runner = env("BALLISTICS_RUNNER");
const referenceSeconds = env("BALLISTICS_REFERENCE_SECONDS");
const chromiumPath = env("BALLISTICS_CHROMIUM");
const out = env("BALLISTICS_OUT");
mkdirSync(out, { recursive: true });

const kRandomState = 12345;
const kPalette = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
                  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];
const kEndNotice = "Программа завершена. Обновите страницу, чтобы начать снова.";

// --- Keys as the devtools protocol types them ---------------------------------------------

const named = (key, code, keyCode, extra = {}) => ({ key, code, keyCode, ...extra });
const kKeys = {
  Esc: named("Escape", "Escape", 27),
  Enter: named("Enter", "Enter", 13, { text: "\r" }),
  Space: named(" ", "Space", 32, { text: " " }),
  Backspace: named("Backspace", "Backspace", 8),
  Tab: named("Tab", "Tab", 9),
  Up: named("ArrowUp", "ArrowUp", 38),
  Down: named("ArrowDown", "ArrowDown", 40),
  Left: named("ArrowLeft", "ArrowLeft", 37),
  Right: named("ArrowRight", "ArrowRight", 39),
  Shift: named("Shift", "ShiftLeft", 16, { modifiers: 8 }),
  AltQ: named("q", "KeyQ", 81, { modifiers: 1 }),
};
// The Russian layout's letters on their keys, and the digits.
const kCharacterCodes = { "ж": ["Semicolon", 186], "Ж": ["Semicolon", 186], "ё": ["Backquote", 192],
                          "з": ["KeyP", 80], "№": ["Digit3", 51], "ы": ["KeyS", 83], "Ы": ["KeyS", 83],
                          "ь": ["KeyM", 77], "Ь": ["KeyM", 77] };
function characterKey(c) {
  if (c >= "0" && c <= "9") return named(c, "Digit" + c, c.charCodeAt(0), { text: c });
  if (/^[a-z]$/i.test(c)) {
    const upper = c.toUpperCase();
    return named(c, "Key" + upper, upper.charCodeAt(0), { text: c, modifiers: c === upper ? 8 : 0 });
  }
  const [code, keyCode] = kCharacterCodes[c] || ["", 0];
  const shifted = c !== c.toLowerCase();
  return named(c, code, keyCode, { text: c, modifiers: shifted ? 8 : 0 });
}

async function dispatchKey(cdp, k) {
  const common = {
    key: k.key, code: k.code, windowsVirtualKeyCode: k.keyCode, nativeVirtualKeyCode: k.keyCode,
    modifiers: k.modifiers || 0, location: k.location || 0,
  };
  await cdp.send("Input.dispatchKeyEvent",
                 { type: k.text ? "keyDown" : "rawKeyDown", text: k.text, unmodifiedText: k.text, ...common });
  await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...common });
}

// --- The page -------------------------------------------------------------------------------

let browser;
before(async () => {
  browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: kChromiumArgs,
  });
});
after(async () => { await browser?.close(); });

async function openPage(file, { fragment = `#random=${kRandomState}`, viewport = { width: 640, height: 480 },
                                deviceScaleFactor = 1, beforeLoad = null } = {}) {
  const context = await browser.newContext({ viewport, deviceScaleFactor });
  if (beforeLoad) await context.addInitScript(beforeLoad);
  const tab = await context.newPage();
  const errors = [];
  tab.on("pageerror", (e) => errors.push(e.message));
  const cdp = await context.newCDPSession(tab);
  await tab.goto(pathToFileURL(file).href + fragment);
  return { context, tab, cdp, errors };
}

// Waits until the program reports that it is idle (it waits for the user, with no picture held
// back and no key left to read), has taken `presses` key presses and the canvas shows its latest
// picture.
async function settle(tab, presses = 0, timeout = 60000) {
  await tab.waitForFunction(
      (n) => { const s = window.ballisticsTest; return s && s.idle && s.presses >= n && s.shownVersion === s.version; },
      presses, { timeout, polling: 5 });
  return tab.evaluate(() => ({ ...window.ballisticsTest, keys: undefined }));
}

// The canvas as colour indices, the enlargement undone (255 for a colour off the palette).
async function readPicture(tab) {
  return tab.evaluate((palette) => {
    const canvas = document.getElementById("screen");
    const { across, down, height } = BallisticsPage.backing();
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const index = new Map(palette.map((rgb, i) => [rgb, i]));
    const pixels = new Array(640 * height);
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < 640; ++x) {
        const at = ((y * down) * canvas.width + x * across) * 4;
        const rgb = (data[at] << 16) | (data[at + 1] << 8) | data[at + 2];
        pixels[y * 640 + x] = index.has(rgb) ? index.get(rgb) : 255;
      }
    }
    return { width: 640, height, pixels };
  }, kPalette);
}

function comparePictures(name, actual, expected) {
  assert.equal(`${actual.width}x${actual.height}`, `${expected.width}x${expected.height}`, `${name}: size`);
  const differing = [];
  for (let i = 0; i < expected.pixels.length; ++i) {
    if (actual.pixels[i] !== expected.pixels[i]) differing.push(i);
  }
  if (differing.length > 0) {
    writeIndexedPng(join(out, `${name}.browser.png`), actual, kPalette);
    const first = differing.slice(0, 5).map((i) =>
        `(${i % 640},${Math.floor(i / 640)}): ${actual.pixels[i]} not ${expected.pixels[i]}`);
    assert.fail(`${name}: ${differing.length} pixels differ from the runner's, first ${first.join("; ")}` +
                ` (the browser's picture: ${name}.browser.png)`);
  }
}

// --- The session played in both ----------------------------------------------------------

// Steps in the runner's script language; the browser plays them with the same keys. Every key
// is pressed while the program waits for one, as a person would: a key already waiting when a
// wait begins does not end it.
const kSession = [
  "idle", "screen title",
  "press Space", "idle", "screen menu",
  "press Enter", "idle", "screen statement",
  "press Esc", "idle", "press Down", "idle", "press Enter", "idle", "screen solution",
  "press Esc", "idle", "press Down", "idle", "press Down", "idle", "press Enter", "idle", "screen help1",
  "press Right", "idle", "screen help2",
  "press Left", "idle", "screen help1-again",
  "press Esc", "idle", "press Down", "idle", "press Down", "idle", "press Down", "idle",
  "press Enter", "idle", "screen demonstration",
  "press Space", "idle", "screen practice-prompt",
  "press 'ж'", "idle", "screen practice-letter-ignored",
  'type "1273"', "idle", "press Enter", "idle", "screen practice-hit",
  "press Esc", "idle", "screen game-offer",
  "press Enter", "idle", "screen game-introduction",
  "press Space", "idle", "screen game-ready",
  // The second space is typed ahead: the plane dives from its first position.
  "press Space", "press Space", "idle", "screen game-shot",
  "press 's'", "idle", "screen game-score",
  "press Esc", "idle", "screen menu-again",
  "press Up", "idle", "press Enter", "idle", "screen exit-dialog",
  "press Down", "idle", "press Enter", "idle", "screen farewell",
  "press Space", "expect-exit",
];
const kDemonstrationStart = kSession.indexOf("screen demonstration") - 2;  // its "press Enter"

function runnerScript(steps) {
  return [`random ${kRandomState}`, ...steps].join("\n") + "\n";
}

function referencePictures() {
  const dir = join(out, "runner");
  mkdirSync(dir, { recursive: true });
  const script = join(out, "session.script");
  writeFileSync(script, runnerScript(kSession));
  execFileSync(runner, [script, "--out", dir], { encoding: "utf8" });
  const pictures = {};
  for (const step of kSession) {
    if (step.startsWith("screen ")) {
      const name = step.slice(7);
      pictures[name] = readIndexedPng(join(dir, `${name}.png`));
    }
  }
  return pictures;
}

// The virtual seconds the demonstration's pauses are counted to: from its Enter in the menu
// to its closing prompt.
function demonstrationBudget() {
  const upTo = (n) => {
    const file = join(out, `budget-${n}.script`);
    const steps = kSession.slice(0, n).filter((s) => !s.startsWith("screen "));
    writeFileSync(file, runnerScript(steps[steps.length - 1] === "idle" ? steps : [...steps, "idle"]));
    return file;
  };
  const lines = execFileSync(referenceSeconds, [upTo(kDemonstrationStart), upTo(kDemonstrationStart + 2)],
                             { encoding: "utf8" }).trim().split("\n").map(Number);
  return lines[1] - lines[0];
}

// Presses that arrive together, in one task of the page, as keys typed ahead of a busy
// program; the page's own key events, as a person's keys are.
async function typeAhead(tab, keys, presses) {
  await settle(tab, presses);
  await tab.evaluate((list) => {
    for (const k of list) {
      const init = { key: k.key, code: k.code, bubbles: true, cancelable: true,
                     shiftKey: ((k.modifiers || 0) & 8) !== 0, altKey: ((k.modifiers || 0) & 1) !== 0 };
      window.dispatchEvent(new KeyboardEvent("keydown", init));
      window.dispatchEvent(new KeyboardEvent("keyup", init));
    }
  }, keys);
}

function keyOfStep(word) {
  if (word.startsWith("'")) return characterKey(word.slice(1, -1));
  return kKeys[word];
}

test("the page plays a whole session exactly as the scripted runner shows it", async (t) => {
  const expected = referencePictures();
  const budget = demonstrationBudget();
  const { context, tab, cdp, errors } = await openPage(testPage);
  let presses = 0;
  let demonstrationStartedAt = 0;
  const press = async (k) => {
    await settle(tab, presses);
    await dispatchKey(cdp, k);
    ++presses;
  };
  for (const [i, step] of kSession.entries()) {
    const [verb, ...rest] = step.split(" ");
    const argument = rest.join(" ");
    if (verb === "press" && kSession[i - 1].startsWith("press ")) {
      continue;  // sent with the press before it
    } else if (verb === "press") {
      if (i === kDemonstrationStart) demonstrationStartedAt = await tab.evaluate(() => performance.now());
      const ahead = [];
      for (let j = i + 1; kSession[j].startsWith("press "); ++j) ahead.push(keyOfStep(kSession[j].slice(6)));
      if (ahead.length === 0) {
        await press(keyOfStep(argument));
      } else {
        await typeAhead(tab, [keyOfStep(argument), ...ahead], presses);
        presses += 1 + ahead.length;
      }
    } else if (verb === "type") {
      for (const c of argument.slice(1, -1)) await press(characterKey(c));
    } else if (verb === "idle") {
      const state = await settle(tab, presses);
      if (i === kDemonstrationStart + 1) {
        const seconds = (state.now - demonstrationStartedAt) / 1000;
        t.diagnostic(`demonstration: ${seconds.toFixed(3)} s in the browser, its count budget ` +
                     `${budget.toFixed(3)} s (${(100 * seconds / budget).toFixed(1)} %)`);
      }
    } else if (verb === "screen") {
      comparePictures(argument, await readPicture(tab), expected[argument]);
    } else if (verb === "expect-exit") {
      await tab.waitForFunction(() => !document.getElementById("notice").hidden, null, { timeout: 30000 });
    }
  }

  // The end: the canvas is black and the notice below it says how to start again.
  const notice = await tab.evaluate(() => {
    const n = document.getElementById("notice");
    const c = document.getElementById("screen").getBoundingClientRect();
    return { text: n.textContent, below: n.getBoundingClientRect().top >= c.bottom, error: n.className };
  });
  assert.deepEqual(notice, { text: kEndNotice, below: true, error: "" });
  assert.deepEqual((await pagePlaces(tab)).outside, [], "the black canvas and the notice stand in the window");
  const end = await readPicture(tab);
  assert.ok(end.pixels.every((p) => p === 0), "the canvas is cleared when the program ends");
  // The session's only Cyrillic key reached the program as code page 866 ("ж" is 0xA6).
  const keys = await tab.evaluate(() => window.ballisticsTest.keys);
  assert.ok(keys.some((k) => k.length === 1 && k[0] === 0xa6), "ж arrived as 0xA6");
  assert.deepEqual(errors, []);
  await context.close();
});

// --- The oldest browsers ---------------------------------------------------------------------

// web/browser-floor.txt: each feature the page needs with the first version of each browser
// that has it, and the oldest browsers the page runs in (the newest of each column).
function browserFloor() {
  const lines = readFileSync(join(sourceDir, "web", "browser-floor.txt"), "utf8").split("\n");
  const header = lines.find((l) => l.startsWith("# feature")).slice(2).trim().split(/\s+/).slice(1);
  const features = {};
  const oldest = {};
  for (const line of lines.filter((l) => l.trim() && !l.startsWith("#"))) {
    const [feature, ...versions] = line.trim().split(/\s+/);
    assert.equal(versions.length, header.length, line);
    features[feature] = {};
    header.forEach((name, i) => {
      features[feature][name] = versions[i];
      if (!oldest[name] || Number(versions[i]) > Number(oldest[name])) oldest[name] = versions[i];
    });
  }
  return { features, oldest };
}

test("the page asks no more of a browser than web/browser-floor.txt says", () => {
  const { features } = browserFloor();
  assert.ok(features["ECMAScript-2015"] && features["WebAssembly-1.0"], "the floor names both");
  for (const file of [page, testPage]) {
    const html = readFileSync(file, "utf8");
    const scripts = [...html.matchAll(/<script[^>]*>([\s\S]*?)<\/script>/g)].map((m) => m[1]);
    assert.ok(scripts.length > 0, `${file}: no script`);
    // Syntax of ECMAScript 2016 or later (**, async functions, ?. ...) fails to parse here.
    for (const script of scripts) acorn.parse(script, { ecmaVersion: 2015, sourceType: "script" });
    // The program validates with no feature beyond WebAssembly 1.0 (sign extension, bulk
    // memory, SIMD... came later).
    const wasm = html.match(/data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)/);
    assert.ok(wasm, `${file}: no WebAssembly inside`);
    const wasmFile = join(out, "floor.wasm");
    writeFileSync(wasmFile, Buffer.from(wasm[1], "base64"));
    execFileSync("wasm-opt", ["--mvp-features", wasmFile, "-o", join(out, "floor-checked.wasm")],
                 { stdio: ["ignore", "ignore", "pipe"] });
  }
});

// The glibc the release check holds the Linux packages to (packaging/check-symbols).
function oldestGlibc() {
  const check = readFileSync(join(sourceDir, "packaging", "check-symbols"), "utf8");
  return check.match(/\[GLIBC\]=([0-9.]+)/)[1];
}

test("the README and the guide name the oldest browsers and the oldest glibc the downloads run on", () => {
  const { oldest } = browserFloor();
  const glibc = oldestGlibc();
  for (const doc of ["README.md", join("docs", "teachers-guide-ru.md")]) {
    const text = readFileSync(join(sourceDir, doc), "utf8");
    for (const [name, version] of Object.entries(oldest)) {
      assert.ok(text.includes(`${name} ${version}`), `${doc} does not name ${name} ${version}`);
    }
    assert.ok(text.includes(`glibc ${glibc}`), `${doc} does not name glibc ${glibc}`);
    // No other glibc or browser version is named as a floor.
    for (const named of text.matchAll(/glibc (?:версии )?([0-9]+\.[0-9]+)/g)) {
      assert.equal(named[1], glibc, `${doc} names glibc ${named[1]}`);
    }
    for (const [name, version] of Object.entries(oldest)) {
      for (const named of text.matchAll(new RegExp(`${name} ([0-9][0-9.]*)`, "g"))) {
        assert.equal(named[1], version, `${doc} names ${name} ${named[1]}`);
      }
    }
  }
});

// The oldest browsers the page is for (web/browser-floor.txt) have no queueMicrotask: without
// it the page still takes every key, and shows what the runner shows.
test("without queueMicrotask the page takes every key and plays as the runner shows it", async () => {
  const expected = referencePictures();
  const { context, tab, cdp, errors } = await openPage(testPage, {
    beforeLoad: () => { delete window.queueMicrotask; },
  });
  assert.equal(await tab.evaluate(() => typeof queueMicrotask), "undefined");
  let presses = 0;
  for (const step of kSession.slice(0, kSession.indexOf("screen help1-again") + 1)) {
    const [verb, ...rest] = step.split(" ");
    const argument = rest.join(" ");
    if (verb === "press") {
      await settle(tab, presses);
      await dispatchKey(cdp, keyOfStep(argument));
      ++presses;
    } else if (verb === "idle") {
      await settle(tab, presses);
    } else if (verb === "screen") {
      comparePictures(argument, await readPicture(tab), expected[argument]);
    }
  }
  assert.deepEqual(errors, []);
  await context.close();
});

// --- The keyboard ---------------------------------------------------------------------------

test("key presses reach the program as the desktop's keys, and the page keeps its own", async () => {
  const { context, tab, cdp } = await openPage(testPage);
  // Shift alone ends the title's five-second wait for a key at once; the menu follows.
  const title = await settle(tab);
  await dispatchKey(cdp, kKeys.Shift);
  const menu = await settle(tab, 1);
  assert.equal((await readPicture(tab)).height, 400, "the menu, in the text mode");
  assert.ok(menu.now - title.now < 4000, `the menu came ${menu.now - title.now} ms after Shift`);
  await dispatchKey(cdp, kKeys.Enter);  // the problem statement, which only Esc leaves
  await settle(tab, 2);
  await tab.evaluate(() => {
    window.prevented = [];
    window.addEventListener("keydown", (e) => window.prevented.push(e.defaultPrevented));
    window.ballisticsTest.keys.length = 0;
  });
  const cases = [
    // [what is pressed, the Key the program gets (bytes), the browser's default prevented]
    [kKeys.Enter, [13], true],
    [named("Enter", "NumpadEnter", 13, { text: "\r", location: 3 }), [13], true],
    [kKeys.Space, [32], true],
    [kKeys.Backspace, [8], true],
    [kKeys.Up, [0, 72], true],
    [kKeys.Down, [0, 80], true],
    [kKeys.Left, [0, 75], true],
    [kKeys.Right, [0, 77], true],
    [named("Home", "Home", 36), [0, 71], true],
    [named("End", "End", 35), [0, 79], true],
    [named("PageUp", "PageUp", 33), [0, 73], true],
    [named("PageDown", "PageDown", 34), [0, 81], true],
    [named("Insert", "Insert", 45), [0, 82], true],
    [named("Delete", "Delete", 46), [0, 83], true],
    [named("F2", "F2", 113), [0, 60], true],
    [named("F10", "F10", 121), [0, 68], true],
    // The keypad gives the cursor keys with Num Lock off and digits with it on.
    [named("ArrowUp", "Numpad8", 38, { location: 3 }), [0, 72], true],
    [named("8", "Numpad8", 104, { text: "8", location: 3 }), [56], true],
    [kKeys.AltQ, [0, 16], true],
    [named("a", "KeyA", 65, { modifiers: 1 }), [0, 30], true],
    // Modifiers alone are presses without a key; so is a character code page 866 lacks.
    [kKeys.Shift, [], false],
    [named("Control", "ControlLeft", 17, { modifiers: 2 }), [], false],
    [named("CapsLock", "CapsLock", 20), [], false],
    [named("€", "KeyE", 69, { text: "€" }), [], true],
    // Ctrl combinations stay the browser's.
    [named("c", "KeyC", 67, { modifiers: 2 }), [], false],
    [characterKey("ж"), [0xa6], true],
    [characterKey("Ж"), [0x86], true],
    [characterKey("ё"), [0xf1], true],
    [characterKey("№"), [0xfc], true],
    [named("S", "KeyS", 83, { text: "S", modifiers: 8 }), [83], true],
    [named("+", "Equal", 187, { text: "+", modifiers: 8 }), [43], true],
    [named("-", "NumpadSubtract", 109, { text: "-", location: 3 }), [45], true],
  ];
  const statement = await readPicture(tab);
  for (const [i, [k]] of cases.entries()) {
    await dispatchKey(cdp, k);
    await settle(tab, 3 + i);
  }
  const got = await tab.evaluate(() => ({ keys: window.ballisticsTest.keys, prevented: window.prevented }));
  const table = (keys, prevented) => cases.map(([k], i) => `${k.code}/${k.key}: [${keys[i]}] ${prevented[i]}`);
  assert.deepEqual(table(got.keys, got.prevented),
                   table(cases.map((c) => c[1]), cases.map((c) => c[2])));
  // None of these keys leaves the statement page; Esc does.
  comparePictures("statement-after-keys", await readPicture(tab), statement);
  await dispatchKey(cdp, kKeys.Esc);
  await settle(tab, 3 + cases.length);
  assert.notDeepEqual((await readPicture(tab)).pixels, statement.pixels);
  await context.close();
});

// --- Scaling --------------------------------------------------------------------------------

test("the canvas is scaled crisply: whole multiples with pixelated, else a sharp enlargement", async () => {
  const { context, tab, cdp } = await openPage(testPage);
  await settle(tab);
  const layout = () => tab.evaluate(() => {
    const c = document.getElementById("screen");
    return `${c.width}x${c.height} shown ${c.style.width} x ${c.style.height} ${c.style.imageRendering}`;
  });
  const sizes = [
    // viewport, the title (640x480), the menu (640x400 in the same 4:3 frame)
    [{ width: 640, height: 480 }, "640x480 shown 640px x 480px pixelated", "640x800 shown 640px x 480px auto"],
    [{ width: 1300, height: 1000 }, "640x480 shown 1280px x 960px pixelated", "1280x1200 shown 1280px x 960px auto"],
    [{ width: 1280, height: 720 }, "1280x960 shown 960px x 720px auto", "1280x800 shown 960px x 720px auto"],
    [{ width: 3200, height: 2400 }, "640x480 shown 3200px x 2400px pixelated", "640x400 shown 3200px x 2400px pixelated"],
    [{ width: 500, height: 300 }, "640x480 shown 400px x 300px auto", "640x400 shown 400px x 300px auto"],
  ];
  const seen = [];
  for (const [viewport] of sizes) {
    await tab.setViewportSize(viewport);
    await tab.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    seen.push(await layout());
  }
  await dispatchKey(cdp, kKeys.Space);
  await settle(tab, 1);
  for (const [viewport] of sizes) {
    await tab.setViewportSize(viewport);
    await tab.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    seen.push(await layout());
  }
  assert.deepEqual(seen, [...sizes.map((s) => s[1]), ...sizes.map((s) => s[2])]);
  await context.close();

  // On a screen of two device pixels per CSS pixel the whole scale counts device pixels.
  const sharp = await openPage(testPage, { viewport: { width: 700, height: 500 }, deviceScaleFactor: 2 });
  await settle(sharp.tab);
  const c = await sharp.tab.evaluate(() => {
    const c = document.getElementById("screen");
    return `${c.width}x${c.height} shown ${c.style.width} x ${c.style.height} ${c.style.imageRendering}`;
  });
  assert.equal(c, "640x480 shown 640px x 480px pixelated");
  await sharp.context.close();
});

// --- The page a teacher opens ----------------------------------------------------------------

test("the page itself: one file, runs from file:// and shows its first picture", async (t) => {
  const bytes = statSync(page).size;
  const html = readFileSync(page, "utf8");
  assert.doesNotMatch(html, /<script[^>]+src=|<link[^>]+href=/, "the page loads nothing else");
  assert.doesNotMatch(html, /ballisticsTest/, "the test hooks are not in the page a teacher opens");
  // From a static web server as well as from the file.
  const server = createServer((request, response) => {
    response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" }).end(readFileSync(page));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const served = await browser.newPage();
  await served.goto(`http://127.0.0.1:${server.address().port}/ballistics.html`);
  await served.waitForFunction(() => BallisticsPage.firstPictureAt > 0, null, { timeout: 30000 });
  await served.close();
  server.close();

  const { context, tab, errors } = await openPage(page, { fragment: "" });
  const firstPicture = await tab.waitForFunction(() => BallisticsPage.firstPictureAt, null, { timeout: 30000 });
  const ms = await firstPicture.jsonValue();
  t.diagnostic(`ballistics.html: ${bytes} bytes (${(bytes / 1024).toFixed(1)} KiB); ` +
               `first picture ${ms.toFixed(0)} ms after the page began loading`);
  // The title's rings are being drawn: the canvas soon shows more than black.
  await tab.waitForFunction(() => {
    const c = document.getElementById("screen");
    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    for (let i = 0; i < d.length; i += 4) if (d[i] | d[i + 1] | d[i + 2]) return true;
    return false;
  }, null, { timeout: 30000 });
  assert.deepEqual(errors, []);
  await context.close();
});

test("the refresh period is measured again after a busy load, and one stall more does not lengthen it", async () => {
  // Animation frames on a clock of the test's own: 30 a second while the page loads, as on a
  // busy machine, then 60, then 30 again for one measurement.
  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  await context.addInitScript(() => {
    let time = 0;
    window.testFrameStep = 1000 / 30;
    window.requestAnimationFrame = (callback) => setTimeout(() => callback(time += window.testFrameStep), 0);
  });
  const tab = await context.newPage();
  const errors = [];
  tab.on("pageerror", (e) => errors.push(e.message));
  await tab.goto(pathToFileURL(testPage).href + `#random=${kRandomState}`);
  // Polled on a timer: the test's own animation frames would move the page's clock.
  const measured = (n) => tab.waitForFunction((n) => BallisticsPage.refreshMeasurements >= n, n,
                                              { timeout: 60000, polling: 10 });
  const period = async (ms, what) => {
    const shown = await tab.evaluate(() => BallisticsPage.framePeriod());
    assert.ok(Math.abs(shown - ms) < 0.01, `${what}: ${shown} ms, not ${ms}`);
  };
  await measured(1);
  await period(1000 / 30, "the busy load's frames");
  const after = await tab.evaluate(() => { window.testFrameStep = 1000 / 60; return BallisticsPage.refreshMeasurements; });
  await measured(after + 2);  // the measurements after the load, the last wholly at 60
  await period(1000 / 60, "measured again after the load");
  const stalled = await tab.evaluate(() => {
    window.testFrameStep = 1000 / 30;
    document.dispatchEvent(new Event("visibilitychange"));
    return BallisticsPage.refreshMeasurements;
  });
  await measured(stalled + 1);
  await period(1000 / 60, "the shortest of the recent measurements");
  assert.deepEqual(errors, []);
  await context.close();
});

// --- Touch screens ---------------------------------------------------------------------------

const kVersion = env("BALLISTICS_VERSION");
const kTablet = { viewport: { width: 1024, height: 768 }, hasTouch: true, isMobile: true };
const kStripNames = ["Вверх", "Вниз", "Влево", "Вправо", "Ввод (Enter)", "Пробел", "Escape", "Стереть",
                     "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Плюс", "Минус", "S", "M"];

async function openTouchPage(file, options = kTablet, fragment = `#random=${kRandomState}`) {
  const context = await browser.newContext(options);
  const tab = await context.newPage();
  const errors = [];
  tab.on("pageerror", (e) => errors.push(e.message));
  tab.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  const cdp = await context.newCDPSession(tab);
  await tab.goto(pathToFileURL(file).href + fragment);
  await repeatOnTestClock(tab);
  return { context, tab, cdp, errors };
}

// A held button's repeats run on a clock of the test's, so that a tap never repeats however
// slowly the touch events come: every delay the page asks for is recorded, and passes only
// when the test lets it (passRepeat).
const repeatOnTestClock = (tab) => tab.evaluate(() => {
  const fake = { pending: new Map(), next: 1, asked: [] };
  BallisticsPage.repeatTimer = {
    set(run, ms) { fake.asked.push(ms); fake.pending.set(fake.next, run); return fake.next++; },
    clear(id) { fake.pending.delete(id); },
  };
  window.fakeRepeat = fake;
});
const passRepeat = (tab) => tab.evaluate(() => {
  const [[id, run]] = [...window.fakeRepeat.pending];
  window.fakeRepeat.pending.delete(id);
  run();
});

const stripButton = (tab, name) => tab.getByRole("button", { name, exact: true });

// A finger on a button's centre, and lifted: the touch events of a real screen.
async function touchDown(tab, cdp, name) {
  const box = await stripButton(tab, name).boundingBox();
  assert.ok(box, `the button "${name}" is shown`);
  await cdp.send("Input.dispatchTouchEvent",
                 { type: "touchStart", touchPoints: [{ x: box.x + box.width / 2, y: box.y + box.height / 2 }] });
}
const touchUp = (cdp) => cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
async function tap(tab, cdp, name) {
  await touchDown(tab, cdp, name);
  await touchUp(cdp);
}

// What of the page around the canvas is shown, for comparing layouts.
const pageLayout = (tab) => tab.evaluate(() => {
  const shown = (e) => e !== null && e.getClientRects().length > 0 && getComputedStyle(e).visibility !== "hidden";
  const c = document.getElementById("screen");
  const r = c.getBoundingClientRect();
  return {
    canvas: `${c.width}x${c.height} shown ${c.style.width} x ${c.style.height} ${c.style.imageRendering}`,
    at: [r.left, r.top, r.right, r.bottom],
    strip: shown(document.getElementById("keys")),
    controls: shown(document.getElementById("controls")),
    buttons: document.querySelectorAll("#keys button").length,
    classes: document.documentElement.className,
  };
});

// The runner's pictures of the steps a tablet's pupil plays, the keys as the strip's buttons.
const kTouchSession = [
  "idle", "press Space", "idle", "press Down", "idle", "press Down", "idle", "press Down", "idle",
  "press Enter", "idle", "screen touch-demonstration",
  "press Space", "idle", "press '1'", "idle", "press '2'", "idle", "press '7'", "idle", "press '3'", "idle",
  "press Enter", "idle", "screen touch-hit",
  "press Esc", "idle", "screen touch-offer",
  "press Enter", "idle", "screen touch-game",
  "press Space", "idle", "press Space", "press Space", "idle", "screen touch-shot",
];

function touchReferencePictures() {
  const dir = join(out, "runner-touch");
  mkdirSync(dir, { recursive: true });
  const script = join(out, "touch.script");
  writeFileSync(script, runnerScript(kTouchSession));
  execFileSync(runner, [script, "--out", dir], { encoding: "utf8" });
  const pictures = {};
  for (const step of kTouchSession) {
    if (step.startsWith("screen ")) pictures[step.slice(7)] = readIndexedPng(join(dir, `${step.slice(7)}.png`));
  }
  return pictures;
}

// The top text row (16 pixel rows) of a 640-wide picture, its first `columns` text columns.
function topRow(picture, columns = 80) {
  const pixels = [];
  for (let y = 0; y < 16; ++y) pixels.push(...picture.pixels.slice(y * 640, y * 640 + columns * 8));
  return { width: columns * 8, height: 16, pixels };
}

test("on a tablet the key strip plays the demonstration, the practice run and the game", async () => {
  const expected = touchReferencePictures();
  const { context, tab, cdp, errors } = await openTouchPage(testPage);
  await settle(tab);
  const layout = await pageLayout(tab);
  assert.equal(layout.strip, true, "the strip is shown on a coarse pointer");
  assert.equal(layout.buttons, kStripNames.length);
  for (const name of kStripNames) assert.equal(await stripButton(tab, name).count(), 1, `one button "${name}"`);
  // The strip stands beside the picture, which keeps a whole scale and its place.
  const canvasBox = layout.at;
  const stripBox = await tab.locator("#keys").boundingBox();
  assert.ok(stripBox.x >= canvasBox[2], `the strip ${JSON.stringify(stripBox)} is beside the canvas ${canvasBox}`);
  assert.equal(layout.canvas, "640x480 shown 640px x 480px pixelated");
  assert.equal(await tab.locator("#licence").isVisible(), true, "the licence line is among the controls");

  let presses = 0;
  const tapWhenIdle = async (name) => {
    await settle(tab, presses);
    await tap(tab, cdp, name);
    ++presses;
  };
  for (const name of ["Пробел", "Вниз", "Вниз", "Вниз", "Ввод (Enter)"]) await tapWhenIdle(name);
  await settle(tab, presses);
  comparePictures("touch-demonstration", await readPicture(tab), expected["touch-demonstration"]);
  for (const name of ["Пробел", "1", "2", "7", "3", "Ввод (Enter)"]) await tapWhenIdle(name);
  await settle(tab, presses);
  const hit = await readPicture(tab);
  comparePictures("touch-hit-row-1", topRow(hit), topRow(expected["touch-hit"]));
  comparePictures("touch-hit", hit, expected["touch-hit"]);
  await tapWhenIdle("Escape");
  await settle(tab, presses);
  comparePictures("touch-offer", await readPicture(tab), expected["touch-offer"]);
  await tapWhenIdle("Ввод (Enter)");  // "Да", the answer selected
  await settle(tab, presses);
  comparePictures("touch-game", await readPicture(tab), expected["touch-game"]);
  await tapWhenIdle("Пробел");
  await settle(tab, presses);
  // The plane flies level until the tapped dive, so the shot's place follows the tap; its
  // prompt and shot number are the runner's (the verdict, from column 63, depends on the place).
  await tapWhenIdle("Пробел");
  await tab.waitForFunction((n) => window.ballisticsTest.presses >= n, presses, { timeout: 30000, polling: 5 });
  await tap(tab, cdp, "Пробел");
  presses += 1;
  await settle(tab, presses);
  comparePictures("touch-shot-row-1", topRow(await readPicture(tab), 62), topRow(expected["touch-shot"], 62));
  assert.deepEqual(errors, []);
  await context.close();
});

// Page-level overrides of the fonts of the strip, its controls and the licence line: one wider
// and one narrower than the page's own, each with sizes that are fractions of a pixel whatever
// the fonts installed.
const kFontSets = [
  ["the page's own fonts", ""],
  ["a wide font", "#touch, #touch button, #licence, #voice-bar button { font-family: monospace !important; " +
                  "letter-spacing: 0.13em !important; } #bar button, #voice-bar button { font-size: 15.37px !important; }"],
  ["a narrow font", "#touch, #touch button, #licence, #voice-bar button { font-family: serif !important; " +
                    "letter-spacing: -0.06em !important; } #bar button, #voice-bar button { font-size: 12.3px !important; }"],
];
const nextFrames = (tab) => tab.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// Every part of the page that is shown and stands outside the window, as "what at [left, top,
// right, bottom]"; and where the strip stands and how the canvas is sized.
const pagePlaces = (tab) => tab.evaluate(() => {
  const shown = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== "hidden";
  const name = (e) => e.id ? `#${e.id}` : `${e.tagName.toLowerCase()} "${e.getAttribute("aria-label") || e.textContent}"`;
  const c = document.getElementById("screen").getBoundingClientRect();
  const parts = [...document.querySelectorAll("#screen, #notice, #touch, #keys button, #controls, #bar button, #licence")]
      .filter(shown);
  const outside = parts.map((e) => [name(e), e.getBoundingClientRect()])
      .filter(([, b]) => b.left < 0 || b.top < 0 || b.right > innerWidth || b.bottom > innerHeight)
      .map(([n, b]) => `${n} at [${[b.left, b.top, b.right, b.bottom].join(", ")}]`);
  const keys = [...document.querySelectorAll("#keys button")].map((e) => e.getBoundingClientRect());
  const canvas = document.getElementById("screen");
  return {
    where: keys.every((b) => b.left >= c.right) ? "beside" : keys.every((b) => b.top >= c.bottom) ? "below" : "over",
    outside,
    canvas: `${canvas.width}x${canvas.height} shown ${canvas.style.width} x ${canvas.style.height} ` +
            canvas.style.imageRendering,
  };
});

test("the strip stands beside the picture in landscape and below it in portrait", async () => {
  const { context, tab, cdp, errors } = await openTouchPage(testPage);
  await settle(tab);
  await tap(tab, cdp, "Пробел");
  await settle(tab, 1);
  await tap(tab, cdp, "Ввод (Enter)");  // the problem statement, which waits for Esc however long
  await settle(tab, 2);
  const cases = [
    // viewport, where the strip stands with the page's own fonts (null: beside or below,
    // whichever leaves the larger picture, which the fonts decide; in portrait always below),
    // the canvas (the statement's 640x480) where the strip's size does not decide it
    [{ width: 1024, height: 768 }, "beside", "640x480 shown 640px x 480px pixelated"],
    [{ width: 768, height: 1024 }, "below", "1280x960 shown 768px x 576px auto"],
    [{ width: 1280, height: 800 }, "beside", null],
    [{ width: 800, height: 1280 }, "below", "1280x960 shown 800px x 600px auto"],
    [{ width: 1180, height: 820 }, null, null],
    [{ width: 820, height: 1180 }, "below", null],
    [{ width: 1366, height: 1024 }, null, null],
    [{ width: 1024, height: 1366 }, "below", null],
    [{ width: 800, height: 360 }, "beside", null],
    [{ width: 360, height: 740 }, "below", null],
    [{ width: 915, height: 412 }, null, null],
  ];
  const landscapeEither = (where) => (where === "beside" || where === "below" ? "beside or below" : where);
  const seen = [];
  const wanted = [];
  for (const [fonts, css] of kFontSets) {
    const style = css === "" ? null : await tab.addStyleTag({ content: css });
    for (const [viewport, where, canvas] of cases) {
      await tab.setViewportSize(viewport);
      await tab.evaluate(() => window.dispatchEvent(new Event("resize")));  // the new fonts too
      await nextFrames(tab);
      const places = await pagePlaces(tab);
      const label = `${viewport.width}x${viewport.height} with ${fonts}`;
      const portrait = viewport.height > viewport.width;
      const decided = portrait ? "below" : css === "" ? where : null;
      seen.push({ label, ...places, where: decided === null ? landscapeEither(places.where) : places.where,
                  canvas: canvas !== null && css === "" ? places.canvas : null });
      wanted.push({ label, where: decided === null ? "beside or below" : decided, outside: [],
                    canvas: css === "" ? canvas : null });
    }
    if (style !== null) await style.evaluate((e) => e.remove());
  }
  assert.deepEqual(seen, wanted);
  assert.deepEqual(errors, []);
  await context.close();
});

// The window sizes of desktops and of tablets the page is opened at.
const kDesktopSizes = [[640, 480], [800, 600], [1024, 768], [1280, 720], [1280, 800], [1280, 1000], [1366, 768],
                       [1400, 1100], [1440, 900], [1600, 900], [1920, 1080], [1920, 1200], [2560, 1440]];
const kTabletSizes = [[1024, 768], [768, 1024], [1280, 800], [800, 1280], [1180, 820], [820, 1180], [800, 360],
                      [360, 740]];

// The button's centre, and what stands there: the button itself, or what covers it.
const buttonAt = (locator) => locator.evaluate((b) => {
  const r = b.getBoundingClientRect();
  const x = r.left + r.width / 2;
  const y = r.top + r.height / 2;
  const top = document.elementFromPoint(x, y);
  const name = (e) => e === null ? "nothing" : e.id ? `#${e.id}` : `${e.tagName.toLowerCase()} "${e.textContent}"`;
  return { x, y, covered: top !== null && b.contains(top) ? "" : `covered by ${name(top)}` };
});

// The state a button of the page changes: its aria-pressed, or whether the page is full screen.
const kStateOf = "(what) => what === 'fullscreen' ? String(document.fullscreenElement !== null) : " +
                 "document.querySelector(what).getAttribute('aria-pressed')";
const stateOf = (tab, what) => tab.evaluate(`(${kStateOf})(${JSON.stringify(what)})`);
// Clicks (or taps) at `at` with `click` and tells whether `what` changed, waiting for it with a
// generous bound.
async function actsOn(tab, at, click, what) {
  const before = await stateOf(tab, what);
  await click(at);
  await tab.waitForFunction(`(${kStateOf})(${JSON.stringify(what)}) !== ${JSON.stringify(before)}`, null,
                            { timeout: 10000 }).catch(() => {});
  return (await stateOf(tab, what)) !== before ? "acted" : "did nothing";
}

test("nothing of the page covers a button at any window size, and a click on each acts", async () => {
  // With a mouse: the self-voicing and the sound buttons, turned on and off by clicks at their
  // centres.
  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  await recordSpeech(context, kRussianVoice);
  const tab = await context.newPage();
  const errors = [];
  tab.on("pageerror", (e) => errors.push(e.message));
  await tab.goto(pathToFileURL(testPage).href + `#random=${kRandomState}`);
  await settle(tab);
  // The licence line is placed once the first picture is out.
  await tab.waitForFunction(() => document.getElementById("licence").style.visibility !== "", null,
                            { timeout: 30000 });
  const click = (at) => tab.mouse.click(at.x, at.y);
  const seen = [];
  const wanted = [];
  for (const [fonts, css] of kFontSets) {
    const style = css === "" ? null : await tab.addStyleTag({ content: css });
    for (const [width, height] of kDesktopSizes) {
      await tab.setViewportSize({ width, height });
      await tab.evaluate(() => window.dispatchEvent(new Event("resize")));  // the new fonts too
      await nextFrames(tab);
      for (const [id, name] of [["#voice", "Озвучивать"], ["#sound", "Звук"]]) {
        const at = await buttonAt(tab.locator(id));
        const on = await actsOn(tab, at, click, id);
        const off = await actsOn(tab, at, click, id);
        seen.push(`${width}x${height} with ${fonts}: ${name} ${at.covered || "free"}, on ${on}, off ${off}`);
        wanted.push(`${width}x${height} with ${fonts}: ${name} free, on acted, off acted`);
      }
    }
    if (style !== null) await style.evaluate((e) => e.remove());
  }
  assert.deepEqual(seen, wanted);
  assert.deepEqual(errors, []);
  await context.close();

  // On a tablet: every button of the strip and of its controls, tapped at its centre.
  seen.length = 0;
  wanted.length = 0;
  const touch = await browser.newContext(kTablet);
  await recordSpeech(touch, kRussianVoice);
  const pad = await touch.newPage();
  pad.on("pageerror", (e) => errors.push(e.message));
  const cdp = await touch.newCDPSession(pad);
  await pad.goto(pathToFileURL(testPage).href + `#random=${kRandomState}`);
  await repeatOnTestClock(pad);
  await settle(pad);
  const tapAt = async (at) => {
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: at.x, y: at.y }] });
    await touchUp(cdp);
  };
  let presses = 0;
  const tapKey = async (name) => {
    const at = await buttonAt(stripButton(pad, name));
    const before = await pad.evaluate(() => window.ballisticsTest.keys.length);
    await tapAt(at);
    await settle(pad, ++presses);
    const sent = await pad.evaluate((n) => window.ballisticsTest.keys.length - n, before);
    return `${name} ${at.covered || "free"} ${sent === 1 ? "sent its key" : `sent ${sent} keys`}`;
  };
  const tapControl = async (name, what) => {
    const at = await buttonAt(stripButton(pad, name));
    return `${name} ${at.covered || "free"} ${await actsOn(pad, at, tapAt, what)}`;
  };
  for (const name of ["Пробел", "Ввод (Enter)"]) await tapKey(name);  // the problem statement, which only Esc leaves
  // Esc leaves the statement for the menu, whose Enter opens it again.
  const keys = [...kStripNames.filter((n) => n !== "Escape" && n !== "Ввод (Enter)"), "Escape", "Ввод (Enter)"];
  const controls = [["Клавиши", "#keys-toggle"], ["Клавиши", "#keys-toggle"], ["Озвучивать", "#voice"],
                    ["Озвучивать", "#voice"], ["Звук", "#sound"], ["Звук", "#sound"],
                    ["Во весь экран", "fullscreen"], ["Обычный экран", "fullscreen"]];
  for (const [width, height] of kTabletSizes) {
    await pad.setViewportSize({ width, height });
    await nextFrames(pad);
    const line = [];
    for (const name of keys) line.push(await tapKey(name));
    for (const [name, what] of controls) {
      line.push(await tapControl(name, what));
      await nextFrames(pad);
    }
    seen.push(`${width}x${height}: ${line.join(", ")}`);
    wanted.push(`${width}x${height}: ${[...keys.map((n) => `${n} free sent its key`),
                                        ...controls.map(([n]) => `${n} free acted`)].join(", ")}`);
  }
  assert.deepEqual(seen, wanted);
  assert.deepEqual(errors, []);
  await touch.close();
});

test("every button of the strip is its keyboard key", async () => {
  const { context, tab, cdp, errors } = await openTouchPage(testPage);
  await settle(tab);
  await tap(tab, cdp, "Пробел");
  await settle(tab, 1);
  await tap(tab, cdp, "Ввод (Enter)");  // the problem statement, which only Esc leaves
  await settle(tab, 2);
  await tab.evaluate(() => { window.ballisticsTest.keys.length = 0; });
  const cases = [
    // [the button, the keyboard key, the Key the program gets (bytes)]
    ["Вверх", kKeys.Up, [0, 72]], ["Вниз", kKeys.Down, [0, 80]], ["Влево", kKeys.Left, [0, 75]],
    ["Вправо", kKeys.Right, [0, 77]], ["Ввод (Enter)", kKeys.Enter, [13]], ["Пробел", kKeys.Space, [32]],
    ["Стереть", kKeys.Backspace, [8]],
    ...[..."0123456789"].map((d) => [d, characterKey(d), [d.charCodeAt(0)]]),
    ["Плюс", named("+", "Equal", 187, { text: "+", modifiers: 8 }), [43]],
    ["Минус", named("-", "Minus", 189, { text: "-" }), [45]],
    ["S", named("s", "KeyS", 83, { text: "s" }), [0x73]],
    // The game's M, the capital letter.
    ["M", named("M", "KeyM", 77, { text: "M", modifiers: 8 }), [77]],
    // Esc last: it leaves the statement for the menu, where the button's Esc follows.
    ["Escape", kKeys.Esc, [27]],
  ];
  let presses = 2;
  for (const [name, key] of cases) {
    await dispatchKey(cdp, key);
    await settle(tab, ++presses);
    await tap(tab, cdp, name);
    await settle(tab, ++presses);
  }
  const keys = await tab.evaluate(() => window.ballisticsTest.keys);
  const table = (got) => cases.map(([name], i) => `${name}: keyboard [${got[2 * i]}], button [${got[2 * i + 1]}]`);
  assert.deepEqual(table(keys), table(cases.flatMap((c) => [c[2], c[2]])));
  assert.deepEqual(cases.map((c) => c[0]).sort(), [...kStripNames].sort(), "every button is in the table");
  assert.deepEqual(errors, []);
  await context.close();
});

test("a held button repeats at the keyboard's pace; the toggle hides and shows the strip", async () => {
  const { context, tab, cdp, errors } = await openTouchPage(testPage);
  await settle(tab);
  await tap(tab, cdp, "Пробел");
  await settle(tab, 1);  // the menu
  await tab.evaluate(() => {
    window.fakeRepeat.asked.length = 0;
    window.ballisticsTest.keys.length = 0;
  });
  const pass = () => passRepeat(tab);
  const state = () => tab.evaluate(() => ({
    keys: window.ballisticsTest.keys, asked: window.fakeRepeat.asked, pending: window.fakeRepeat.pending.size,
  }));
  await touchDown(tab, cdp, "7");
  await settle(tab, 2);
  assert.deepEqual(await state(), { keys: [[0x37]], asked: [500], pending: 1 }, "one press at the touch");
  for (let i = 0; i < 3; ++i) await pass();
  await settle(tab, 5);
  await touchUp(cdp);
  assert.deepEqual(await state(), { keys: [[0x37], [0x37], [0x37], [0x37]], asked: [500, 33, 33, 33], pending: 0 },
                   "three repeats, then none after the finger is lifted");
  // Held Down moves the menu's selection as a held arrow key does: three steps to the
  // demonstration, which Enter opens.
  await touchDown(tab, cdp, "Вниз");
  await settle(tab, 6);
  await pass();
  await settle(tab, 7);
  await pass();
  await settle(tab, 8);
  await touchUp(cdp);
  const keys = (await state()).keys.slice(4);
  assert.deepEqual(keys, [[0, 80], [0, 80], [0, 80]]);
  await tap(tab, cdp, "Ввод (Enter)");
  await tab.waitForFunction(() => BallisticsPage.backing().height === 480, null, { timeout: 30000 });

  // The toggle hides the strip, and the picture takes the room; again, and all is as before.
  const shown = await pageLayout(tab);
  const toggled = (pressed) => tab.waitForFunction(
      (pressed) => document.getElementById("keys-toggle").getAttribute("aria-pressed") === pressed, pressed,
      { timeout: 10000 });
  await tap(tab, cdp, "Клавиши");
  await toggled("false");
  const hidden = await pageLayout(tab);
  assert.equal(hidden.strip, false);
  assert.equal(await stripButton(tab, "Ввод (Enter)").count(), 0, "the hidden strip's buttons are not offered");
  assert.equal(await tab.locator("#keys-toggle").getAttribute("aria-pressed"), "false");
  assert.ok(hidden.at[2] - hidden.at[0] > shown.at[2] - shown.at[0], `larger: ${hidden.canvas} from ${shown.canvas}`);
  await tap(tab, cdp, "Клавиши");
  await toggled("true");
  assert.deepEqual(await pageLayout(tab), shown);
  assert.deepEqual(errors, []);
  await context.close();
});

test("on a touch screen the page neither zooms, selects nor scrolls, and goes full screen by a tap", async () => {
  const { context, tab, cdp, errors } = await openTouchPage(testPage);
  await settle(tab);
  const view = () => tab.evaluate(() => ({
    scale: window.visualViewport.scale, scroll: [window.scrollX, window.scrollY],
    selection: String(window.getSelection()),
    styles: [document.body, document.querySelector("#keys button")].map((e) => {
      const s = getComputedStyle(e);
      return `${s.touchAction} ${s.userSelect}`;
    }),
  }));
  const before = await view();
  assert.deepEqual(before, { scale: 1, scroll: [0, 0], selection: "", styles: ["none none", "none none"] });
  // Double taps on a button and on the canvas, a long press on the licence, a swipe.
  await tap(tab, cdp, "Escape");
  await tap(tab, cdp, "Escape");
  await tab.touchscreen.tap(300, 300);
  await tab.touchscreen.tap(300, 300);
  const line = await tab.locator("#licence").boundingBox();
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: line.x + 5, y: line.y + 5 }] });
  await tab.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await touchUp(cdp);
  await cdp.send("Input.synthesizeScrollGesture", { x: 500, y: 400, yDistance: -300, gestureSourceType: "touch" });
  assert.deepEqual(await view(), before);

  const full = () => tab.evaluate(() => [document.fullscreenElement === document.documentElement,
                                         document.getElementById("fullscreen").textContent]);
  assert.deepEqual(await full(), [false, "Во весь экран"]);
  const fullscreenSettled = (on) => tab.waitForFunction(
      (on) => (document.fullscreenElement !== null) === on &&
              document.getElementById("fullscreen").textContent === (on ? "Обычный экран" : "Во весь экран"),
      on, { timeout: 10000 });
  await tap(tab, cdp, "Во весь экран");
  await fullscreenSettled(true);
  assert.deepEqual(await full(), [true, "Обычный экран"]);
  await tap(tab, cdp, "Обычный экран");
  await fullscreenSettled(false);
  assert.deepEqual(await full(), [false, "Во весь экран"]);

  // The end, from the menu by the exit dialog's "Да": the notice stands below the black
  // canvas, beside the strip, whose taps no longer reach anything.
  let presses = (await settle(tab)).presses;
  for (const name of ["Пробел", "Вверх", "Ввод (Enter)", "Вниз", "Ввод (Enter)", "Пробел"]) {
    await settle(tab, presses++);
    await tap(tab, cdp, name);
  }
  await tab.waitForFunction(() => !document.getElementById("notice").hidden, null, { timeout: 30000 });
  await tap(tab, cdp, "Ввод (Enter)");
  const end = await tab.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect();
    return { text: document.getElementById("notice").textContent, below: box("notice").top >= box("screen").bottom,
             inView: box("notice").bottom <= window.innerHeight, beside: box("keys").left >= box("screen").right };
  });
  assert.deepEqual(end, { text: kEndNotice, below: true, inView: true, beside: true });
  assert.deepEqual((await pagePlaces(tab)).outside, [], "the black canvas, the notice and the strip stand in the window");
  assert.ok((await readPicture(tab)).pixels.every((p) => p === 0), "the canvas is cleared when the program ends");
  assert.deepEqual(errors, []);
  await context.close();
});

test("with a mouse and keyboard the page shows no strip until the first touch", async () => {
  const { context, tab, cdp, errors } = await openPage(testPage, { viewport: { width: 1024, height: 768 } });
  await repeatOnTestClock(tab);
  await settle(tab);
  const plain = await pageLayout(tab);
  assert.deepEqual(plain, { canvas: "1280x960 shown 1024px x 768px auto", at: [0, 0, 1024, 768], strip: false,
                            controls: false, buttons: 0, classes: "" });
  assert.deepEqual(await tab.getByRole("button").allTextContents(), ["Озвучивать", "Звук"],
                   "no button on the page but self-voicing's and the sounds'");
  // The mouse changes nothing; the first touch brings the strip.
  await tab.mouse.click(500, 400);
  await dispatchKey(cdp, kKeys.Space);
  await settle(tab, 1);
  assert.deepEqual(await pageLayout(tab), { ...plain, canvas: "1280x800 shown 1024px x 768px auto" }, "the menu");
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: 500, y: 400 }] });
  await touchUp(cdp);
  await tab.waitForFunction(() => document.documentElement.classList.contains("touch"), null, { timeout: 10000 });
  const touched = await pageLayout(tab);
  assert.equal(touched.strip, true);
  assert.equal(touched.buttons, kStripNames.length);
  // The touch on the canvas is no key; the strip's Enter is the keyboard's.
  await tab.evaluate(() => { window.ballisticsTest.keys.length = 0; });
  await tap(tab, cdp, "Ввод (Enter)");
  await settle(tab, 2);
  assert.deepEqual(await tab.evaluate(() => window.ballisticsTest.keys), [[13]]);
  assert.deepEqual(errors, []);
  await context.close();
});

// --- The licence line and the source beside the page ------------------------------------------

// Serves a folder as a static web server does, noting every request.
async function serveFolder(dir) {
  const requests = [];
  const types = { ".html": "text/html; charset=utf-8", ".gz": "application/gzip" };
  const server = createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://localhost").pathname).slice(1);
    requests.push(`${request.method} /${name}`);
    let body;
    try {
      body = readFileSync(join(dir, name || "index.html"));
    } catch {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("Not found");
      return;
    }
    response.writeHead(200, { "Content-Type": types[name.slice(name.lastIndexOf("."))] || "application/octet-stream" });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, requests, close: () => server.close() };
}

const licenceLine = (tab) => tab.evaluate(() => {
  const line = document.getElementById("licence");
  const link = line.querySelector("a");
  const l = line.getBoundingClientRect();
  const c = document.getElementById("screen").getBoundingClientRect();
  return {
    text: line.innerText.trim(),
    link: link.offsetParent !== null ? link.href : "",
    below: l.top >= c.bottom && l.bottom <= window.innerHeight,
    shown: getComputedStyle(line).visibility === "visible",
  };
});

test("the page carries its licence, and links its source when served beside it", async () => {
  const html = readFileSync(page, "utf8");
  assert.match(html, /^<!doctype html>\s*<!--[^]*SPDX-License-Identifier: GPL-3\.0-or-later[^]*-->/,
               "the licence comment heads the page");
  const tarball = `ballistics-${kVersion}.tar.gz`;
  const dir = join(out, "served");
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, "ballistics.html"), html);
  rmSync(join(dir, tarball), { force: true });
  const server = await serveFolder(dir);
  const viewport = { width: 800, height: 700 };
  const open = async (url) => {
    const context = await browser.newContext({ viewport });
    const tab = await context.newPage();
    const errors = [];
    tab.on("pageerror", (e) => errors.push(e.message));
    // The browser asks for a favicon of its own accord; anything else failing is the page's.
    tab.on("console", (m) => {
      if (m.type() === "error" && !(m.location().url || "").endsWith("/favicon.ico")) errors.push(m.text());
    });
    await tab.goto(url);
    await tab.waitForFunction(() => ["not served", "beside", "absent"].includes(BallisticsPage.sourceOffer),
                              null, { timeout: 30000 });
    // The line is placed once the first picture is out.
    await tab.waitForFunction(() => document.getElementById("licence").style.visibility !== "", null,
                              { timeout: 30000 });
    return { context, tab, errors };
  };
  const line = "Свободная программа, GPL-3.0-or-later";
  try {
    // Served without the tarball: the line without a link, asked once, quietly.
    const absent = await open(server.url + "ballistics.html");
    assert.deepEqual(await licenceLine(absent.tab), { text: line, link: "", below: true, shown: true });
    assert.equal(await absent.tab.evaluate(() => BallisticsPage.sourceOffer), "absent");
    assert.deepEqual(server.requests.filter((r) => r.includes(".tar.gz")), [`HEAD /${tarball}`]);
    assert.deepEqual(absent.errors, []);
    await absent.context.close();

    // With the tarball beside the page: its link.
    writeFileSync(join(dir, tarball), Buffer.from([0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0]));
    const beside = await open(server.url + "ballistics.html");
    assert.deepEqual(await licenceLine(beside.tab),
                     { text: `${line} · исходный код`, link: server.url + tarball, below: true, shown: true });
    assert.deepEqual(beside.errors, []);
    await beside.context.close();

    // From a file, even with the tarball beside it: the line alone, and nothing asked.
    const fromFile = await open(pathToFileURL(join(dir, "ballistics.html")).href);
    assert.deepEqual(await licenceLine(fromFile.tab), { text: line, link: "", below: true, shown: true });
    assert.equal(await fromFile.tab.evaluate(() => BallisticsPage.sourceOffer), "not served");
    assert.deepEqual(fromFile.errors, []);
    await fromFile.context.close();
  } finally {
    server.close();
  }
});

// --- Words for whoever cannot see the picture ----------------------------------------------

// The lesson and what is said on the way, as the runner's tests read it (spoken_test.cpp):
// script lines, and after each "screen NAME" the sentences "> ..." said since the screen before
// and the lines of its outline ("#= ROLE TITLE", "#- ITEM", "#* SELECTED ITEM", "#k KEYS").
function readLesson() {
  const text = readFileSync(new URL("../spoken_lesson.txt", import.meta.url), "utf8");
  const lesson = { script: "", steps: [], said: {}, outline: {} };
  let screen = null;
  for (const line of text.split("\n")) {
    if (line.startsWith("> ")) {
      lesson.said[screen].push(line.slice(2));
      continue;
    }
    if (/^#[=*k-] /.test(line) && screen !== null) {
      (lesson.outline[screen] ??= []).push(line);
      continue;
    }
    lesson.script += line + "\n";
    const step = line.trim();
    if (step === "" || step.startsWith("#")) continue;
    if (step.startsWith("random ")) {
      assert.equal(Number(step.slice(7)), kRandomState, "the lesson pins the page's generator state");
      continue;
    }
    if (step.startsWith("screen ")) lesson.said[(screen = step.slice(7))] = [];
    lesson.steps.push(step);
  }
  return lesson;
}

// The text on the screen as the page's copy for screen readers should hold it: the runner's
// text grid without the frames' lines, a line per row that has words.
function gridLines(txtFile) {
  return readFileSync(txtFile, "utf8").split("\n").slice(1)
      .map((row) => row.replace(/[\u2500-\u257f\u221a]/g, " ").trim()).filter((row) => row !== "");
}

// Speech replaced by a recorder before the page starts, with the voices given. The recorder's
// voice never finishes a sentence: `queue` is what a listener still has to hear (what was
// spoken since the last cancel), `spoken` every sentence ever handed to it.
const recordSpeech = (context, voices) => context.addInitScript((voices) => {
  const record = { spoken: [], queue: [], cancels: 0, listeners: [] };
  window.speechRecord = record;
  const engine = {
    getVoices: () => voices,
    speak: (utterance) => {
      const said = { text: utterance.text, lang: utterance.lang };
      record.spoken.push(said);
      record.queue.push(said.text);
      for (const listener of record.listeners) listener(said.text);
    },
    cancel: () => {
      record.cancels += 1;
      record.queue.length = 0;
    },
    addEventListener() {},
    removeEventListener() {},
  };
  Object.defineProperty(window, "speechSynthesis", { value: engine, configurable: true });
}, voices);
const kRussianVoice = [{ lang: "en-US", name: "English" }, { lang: "ru-RU", name: "Русский" }];

const liveMessages = (tab, after) => tab.evaluate((n) =>
    [...document.querySelectorAll("#said p")].filter((p) => Number(p.dataset.n) > n).map((p) => p.textContent), after);
const lastMessage = (tab) => tab.evaluate(() => Number(document.querySelector("#said p:last-child")?.dataset.n || 0));
// The sentences said after paragraph `after`, once at least `count` have come (or the generous
// bound has passed, when the comparison that follows says what came instead).
async function saidAfter(tab, after, count) {
  await tab.waitForFunction(([n, count]) => [...document.querySelectorAll("#said p")]
      .filter((p) => Number(p.dataset.n) > n).length >= count, [after, count], { timeout: 30000 }).catch(() => {});
  return liveMessages(tab, after);
}
// What the recorder has heard, once it holds at least `count` utterances (or the bound has passed).
async function spokenRecord(tab, count) {
  await tab.waitForFunction((count) => window.speechRecord.spoken.length >= count, count, { timeout: 30000 })
      .catch(() => {});
  return tab.evaluate(() => ({ spoken: window.speechRecord.spoken, cancels: window.speechRecord.cancels }));
}

// The page's copy of a screen with an outline, written as the lesson writes outlines: a dialog
// is a dialog named by its heading, a page's items an ordered list, a menu's a list with the
// selected item the current one, the keys a paragraph after them.
const copyAsOutline = (tab) => tab.evaluate(() => {
  const grid = document.getElementById("grid");
  const dialog = grid.querySelector("[role=dialog]");
  const heading = grid.querySelector("h2");
  if (dialog && document.getElementById(dialog.getAttribute("aria-labelledby")) !== heading) return ["unnamed dialog"];
  const role = dialog ? "dialog" : grid.querySelector("ol") ? "page" : "menu";
  return [`#= ${role} ${heading.textContent}`,
          ...[...grid.querySelectorAll("li")].map((li) => (li.getAttribute("aria-current") === "true" ? "#* " : "#- ") +
                                                      li.textContent),
          `#k ${grid.querySelector("p.keys")?.textContent ?? ""}`];
});

// The touch strip's buttons of the named keys (kKeys) it has.
const kStripKeys = { Space: "Пробел", Enter: "Ввод (Enter)", Esc: "Escape", Up: "Вверх", Down: "Вниз",
                     Left: "Влево", Right: "Вправо", Backspace: "Стереть" };

// The touch strip's button of a key of the lesson's script, or undefined when it has none.
function stripNameOfStep(word) {
  if (!word.startsWith("'")) return kStripKeys[word];
  const c = word.slice(1, -1);
  if (c >= "0" && c <= "9") return c;
  return { "+": "Плюс", "-": "Минус", s: "S", "ы": "S", M: "M", "Ь": "M" }[c];
}

// The lesson by the keyboard, or (`strip`) on a tablet by the touch strip's buttons wherever
// the strip has the key, self-voicing turned on by its button: the same words either way, and
// axe-core finds nothing on any screen with the strip shown or without it.
async function playSpokenLesson(strip) {
  const lesson = readLesson();
  const dir = join(out, "spoken");
  mkdirSync(dir, { recursive: true });
  const script = join(out, "spoken.script");
  writeFileSync(script, lesson.script);
  execFileSync(runner, [script, "--out", dir], { encoding: "utf8" });

  const context = await browser.newContext(strip ? kTablet : { viewport: { width: 640, height: 480 } });
  await recordSpeech(context, kRussianVoice);
  const tab = await context.newPage();
  const errors = [];
  tab.on("pageerror", (e) => errors.push(e.message));
  const cdp = await context.newCDPSession(tab);
  await tab.goto(pathToFileURL(testPage).href + `#random=${kRandomState}`);
  if (strip) {
    await repeatOnTestClock(tab);
    assert.equal((await pageLayout(tab)).strip, true, "the strip is shown");
  }

  let presses = 0;
  let seen = 0;
  let spokenSeen = 0;
  let voiceOn = false;
  const tapped = [];
  const untapped = [];
  let typedAhead = 0;
  const press = async (k, word) => {
    await settle(tab, presses);
    const name = strip ? stripNameOfStep(word) : undefined;
    if (name === undefined) {
      if (strip) untapped.push(word);
      await dispatchKey(cdp, k);
    } else {
      await tap(tab, cdp, name);
      tapped.push(name);
    }
    ++presses;
  };
  const heard = [];
  const expectedSpeech = [];
  for (const [i, step] of lesson.steps.entries()) {
    const [verb, ...rest] = step.split(" ");
    const argument = rest.join(" ");
    if (verb === "press" && lesson.steps[i - 1].startsWith("press ")) {
      continue;  // sent with the press before it
    } else if (verb === "press") {
      const keys = [argument];
      for (let j = i + 1; lesson.steps[j].startsWith("press "); ++j) keys.push(lesson.steps[j].slice(6));
      if (keys.length === 1) {
        await press(keyOfStep(argument), argument);
      } else {
        // Keys typed ahead of a busy program, which a finger's taps, one by one, are not.
        await typeAhead(tab, keys.map(keyOfStep), presses);
        presses += keys.length;
        typedAhead += keys.length;
      }
    } else if (verb === "type") {
      for (const c of argument.slice(1, -1)) await press(characterKey(c), `'${c}'`);
    } else if (verb === "idle") {
      await settle(tab, presses);
    } else if (verb === "screen") {
      const said = await saidAfter(tab, seen, lesson.said[argument].length);
      seen = await lastMessage(tab);
      assert.deepEqual(said, lesson.said[argument], `said up to the screen "${argument}"`);
      if (lesson.outline[argument]) {
        assert.deepEqual(await copyAsOutline(tab), lesson.outline[argument], `the outline of the screen "${argument}"`);
      } else {
        assert.deepEqual(await tab.locator("#grid p").allTextContents(), gridLines(join(dir, `${argument}.txt`)),
                         `the text of the screen "${argument}"`);
      }
      // (Not on the two screens that leave by themselves after 5 s, which the axe run may outlast.)
      if (argument !== "title" && argument !== "farewell") {
        assert.deepEqual(await axeViolations(tab), [], `axe on the screen "${argument}"`);
      }
      if (voiceOn) expectedSpeech.push(...lesson.said[argument]);
      if (!voiceOn) {
        // Self-voicing comes on after the first screen, by its key or button, which the program
        // never gets.
        assert.deepEqual(await tab.evaluate(() => window.speechRecord.spoken), [], "silent until asked");
        const keysBefore = await tab.evaluate(() => window.ballisticsTest.keys.length);
        if (strip) {
          await tap(tab, cdp, "Озвучивать");
        } else {
          await dispatchKey(cdp, named("F8", "F8", 119));
        }
        assert.deepEqual(await saidAfter(tab, seen, 1), ["Озвучивание включено."]);
        seen = await lastMessage(tab);
        expectedSpeech.push("Озвучивание включено.");
        assert.equal(await tab.locator("#voice").getAttribute("aria-pressed"), "true");
        assert.equal(await tab.evaluate(() => window.ballisticsTest.keys.length), keysBefore, "F8 is the page's");
        voiceOn = true;
      }
      const { spoken } = await spokenRecord(tab, expectedSpeech.length);
      heard.push(...spoken.slice(spokenSeen));
      spokenSeen = spoken.length;
      assert.deepEqual(heard.map((s) => s.text), expectedSpeech, `spoken up to the screen "${argument}"`);
    } else if (verb === "expect-exit") {
      await tab.waitForFunction(() => !document.getElementById("notice").hidden, null, { timeout: 30000 });
    }
  }
  // The end says itself too: the notice is a status message, and self-voicing speaks it.
  assert.equal(await tab.locator("#notice").getAttribute("role"), "status");
  const { spoken } = await spokenRecord(tab, spokenSeen + 1);
  heard.push(...spoken.slice(spokenSeen));
  assert.deepEqual(heard.slice(-2).map((s) => s.text), ["До свидания! Нажмите пробел, чтобы закончить.", kEndNotice],
                   "the end is spoken after the farewell");
  assert.ok(heard.every((s) => s.lang === "ru-RU"), "spoken in the Russian voice");
  if (strip) {
    // Every key the script presses one at a time was a tap on the strip.
    assert.deepEqual(untapped, [], "keys the strip does not have");
    assert.equal(tapped.length, presses - typedAhead);
  }
  assert.deepEqual(errors, []);
  await context.close();
}

test("the lesson is said step by step in the live region and, with self-voicing on, spoken",
     () => playSpokenLesson(false));
test("the lesson played on the touch strip is said and spoken the same, axe finding nothing with the strip",
     () => playSpokenLesson(true));

test("on a loaded machine idle is the program asking: a dialog's first moments take no key", async () => {
  const lesson = readLesson();
  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  // Once the test says so, every timer of the page overshoots by 40 ms, as on a loaded machine.
  await context.addInitScript(() => {
    const setTimer = window.setTimeout;
    window.loaded = false;
    window.setTimeout = (run, ms, ...rest) => setTimer(run, (ms || 0) + (window.loaded ? 40 : 0), ...rest);
  });
  const tab = await context.newPage();
  const errors = [];
  tab.on("pageerror", (e) => errors.push(e.message));
  const cdp = await context.newCDPSession(tab);
  await tab.goto(pathToFileURL(testPage).href + `#random=${kRandomState}`);
  await settle(tab);
  await dispatchKey(cdp, kKeys.Space);
  await settle(tab, 1);  // the menu
  await tab.evaluate(() => { window.loaded = true; });
  const before = await lastMessage(tab);
  // To the exit dialog, whose "Да" is pressed the moment the page says the program is idle.
  let presses = 1;
  for (const k of [kKeys.Up, kKeys.Enter, kKeys.Down]) {
    await dispatchKey(cdp, k);
    await settle(tab, ++presses);
  }
  await dispatchKey(cdp, kKeys.Enter);
  const expected = [...lesson.said["exit-dialog"], ...lesson.said["farewell"]];
  assert.deepEqual(await saidAfter(tab, before, expected.length), expected);
  assert.deepEqual(errors, []);
  await context.close();
});

// Web Audio replaced by a recorder before the page starts: every sound the page starts and
// every change of a lasting one, as a listener would hear it. `sounds` holds, in order,
// { what: "start", id, type, frequency, pan, delayed } (type "noise" for a buffer of noise;
// delayed: it sounds after the ones started with it), { what: "frequency" | "pan", id, value }
// and { what: "stop", id }; `listeners` are called with each of them as it comes.
const recordSound = (context) => context.addInitScript(() => {
  const record = { sounds: [], listeners: [], contexts: 0 };
  window.soundRecord = record;
  const hear = (sound) => {
    record.sounds.push(sound);
    for (const listener of record.listeners) listener(sound);
  };
  let nextId = 1;
  class Param {
    constructor(node, name, value) { this.node = node; this.name = name; this.value = value; }
    set(value) {
      this.value = value;
      for (const source of this.node.sources()) {
        if (source.started) hear({ what: this.name, id: source.id, value });
      }
    }
    setValueAtTime(value) { this.set(value); return this; }
    setTargetAtTime(value) { this.set(value); return this; }
    // A ramp is heard as where it starts.
    linearRampToValueAtTime() { return this; }
    exponentialRampToValueAtTime() { return this; }
  }
  class Node {
    constructor(ctx) { this.ctx = ctx; this.inputs = []; this.outputs = []; }
    connect(node) { this.outputs.push(node); node.inputs?.push(this); return node; }
    disconnect() { this.outputs = []; }
    sources() { return this.inputs.flatMap((n) => (n instanceof Source ? [n] : n.sources())); }
    panOf() {
      for (const n of this.outputs) {
        if (n.pan) return n.pan.value;
        const p = n.panOf?.();
        if (p !== undefined) return p;
      }
      return undefined;
    }
  }
  class Source extends Node {
    constructor(ctx, type) {
      super(ctx);
      this.id = nextId++;
      this.type = type;
      this.frequency = new Param(this, "frequency", 440);
      this.started = false;
    }
    sources() { return [this]; }
    start(at = 0) {
      this.started = true;
      hear({ what: "start", id: this.id, type: this.type, frequency: this.frequency.value,
             pan: this.panOf() ?? 0, delayed: at > this.ctx.currentTime });
    }
    stop(at = 0) { if (at <= this.ctx.currentTime + 0.5) hear({ what: "stop", id: this.id }); }
  }
  class Oscillator extends Source {
    constructor(ctx) { super(ctx, "sine"); }
    set type(t) { this.kind = t; }
    get type() { return this.kind; }
  }
  class FakeAudioContext {
    constructor() {
      record.contexts += 1;
      this.currentTime = 0;
      this.sampleRate = 8000;
      this.state = "running";
      this.destination = new Node(this);
    }
    resume() { return Promise.resolve(); }
    createOscillator() { return new Oscillator(this); }
    createGain() { const g = new Node(this); g.gain = new Param(g, "gain", 1); return g; }
    createStereoPanner() { const p = new Node(this); p.pan = new Param(p, "pan", 0); return p; }
    createBuffer(channels, length) {
      const data = new Float32Array(length);
      return { getChannelData: () => data };
    }
    createBufferSource() { return new Source(this, "noise"); }
  }
  Object.defineProperty(window, "AudioContext", { value: FakeAudioContext, configurable: true });
});

// The cues as a listener makes them out of the sounds, in the runner's words: [kind, pan, and
// the metres before the house (plane), the height (fall) or the hit (impact)]. The house is
// the high bell (its echo left out), the plane the engine, whose pitch is its metres before the
// house (an octave for 1500 m, 880 Hz over it), a click each hundred metres closer, the low
// thud of the release, the whistle of the fall (its pitch the height), the crash of the impact
// with a chord when it hit, and the engine's stop the quiet.
function cuesHeard(sounds) {
  const types = new Map();
  const pans = new Map();
  const cues = [];
  for (const [i, s] of sounds.entries()) {
    if (s.what === "pan") pans.set(s.id, s.value);
    if (s.what === "start") {
      types.set(s.id, s.type);
      pans.set(s.id, s.pan);
    }
    const pan = pans.get(s.id);  // a lasting sound moves, then changes its pitch
    const pitch = s.what === "start" ? s.frequency : s.value;
    const type = types.get(s.id);
    if (s.what === "start" && !s.delayed) {
      if (type === "sine" && pitch === 1568) cues.push(["house", pan]);
      if (type === "square") cues.push(["closing", pan]);
      if (type === "sine" && pitch === 220) cues.push(["release", pan]);
      if (type === "noise") {
        const chord = sounds.slice(i + 1, i + 4).filter((t) => t.what === "start" && t.type === "sine" && t.delayed);
        cues.push(["impact", pan, chord.length === 3]);
      }
    }
    if ((s.what === "start" || s.what === "frequency") && type === "sawtooth") {
      cues.push(["plane", pan, -1500 * Math.log2(pitch / 880)]);
    }
    if ((s.what === "start" || s.what === "frequency") && type === "triangle") {
      cues.push(["fall", pan, (pitch - 400) / 1200]);
    }
    if (s.what === "stop" && type === "sawtooth") cues.push(["quiet"]);
  }
  return cues;
}

// The runner's cues of a snapshot (NAME.cues) in the same words: the engine's pitch stops
// rising 1500 m beyond the house.
function runnerCues(file) {
  return readFileSync(file, "utf8").split("\n").filter((l) => l !== "").map((line) => {
    const [, kind, , pan, , height, , metres, hit] = line.split(" ");
    const p = Number(pan);
    if (kind === "plane") return [kind, p, Math.max(-1500, Math.min(3000, Number(metres)))];
    if (kind === "fall") return [kind, p, Number(height)];
    if (kind === "impact") return [kind, p, hit === "hit"];
    if (kind === "quiet") return [kind];
    return [kind, p];
  });
}

// The first place where two lists of cues differ (pans to 0.001, metres to 0.1, heights to
// 0.001), or "".
function cuesDiffer(heard, expected) {
  const close = (a, b, within) => typeof a === "number" ? Math.abs(a - b) <= within : a === b;
  for (let i = 0; i < Math.max(heard.length, expected.length); ++i) {
    const h = heard[i];
    const e = expected[i];
    const same = h && e && h[0] === e[0] && h.length === e.length &&
        (h.length < 2 || close(h[1], e[1], 0.0011)) &&
        (h.length < 3 || close(h[2], e[2], e[0] === "plane" ? 0.11 : 0.0011));
    if (!same) return `cue ${i} of ${expected.length}: heard ${JSON.stringify(h)}, the runner's ${JSON.stringify(e)}`;
  }
  return "";
}

const openSpeaking = async (voices) => {
  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  await recordSpeech(context, voices);
  const tab = await context.newPage();
  const errors = [];
  tab.on("pageerror", (e) => errors.push(e.message));
  const cdp = await context.newCDPSession(tab);
  await tab.goto(pathToFileURL(testPage).href + `#random=${kRandomState}`);
  await settle(tab);
  return { context, tab, cdp, errors };
};
const speechRecord = (tab) => tab.evaluate(() => ({ spoken: window.speechRecord.spoken.map((s) => s.text),
                                                    queue: [...window.speechRecord.queue],
                                                    cancels: window.speechRecord.cancels }));
const kF8 = named("F8", "F8", 119);

test("self-voicing is off by default, stops when turned off, and says when no Russian voice exists", async () => {
  const { context, tab, cdp } = await openSpeaking(kRussianVoice);
  const record = async (t) => { const r = await speechRecord(t); return { spoken: r.spoken, cancels: r.cancels }; };
  assert.equal(await tab.locator("#voice").getAttribute("aria-pressed"), "false");
  // The button turns it on; the menu's sentence is spoken; the button again stops the speech.
  await tab.locator("#voice").click();
  assert.deepEqual(await record(tab), { spoken: ["Озвучивание включено."], cancels: 1 });
  assert.equal(await tab.evaluate(() => document.activeElement.id), "screen", "the keys go on to the program");
  await dispatchKey(cdp, kKeys.Space);
  await settle(tab, 1);
  const menu = (await spokenRecord(tab, 2)).spoken.map((s) => s.text).slice(1);
  assert.equal(menu.length, 1);
  assert.match(menu[0], /^Главное меню: /);
  await tab.locator("#voice").click();
  assert.deepEqual(await record(tab), { spoken: ["Озвучивание включено.", ...menu], cancels: 3 });
  assert.equal(await tab.locator("#voice").getAttribute("aria-pressed"), "false");
  const n = await lastMessage(tab);
  await dispatchKey(cdp, kKeys.Down);
  await settle(tab, 2);
  assert.deepEqual(await saidAfter(tab, n - 1, 2), ["Озвучивание выключено.", "Решение, пункт 2 из 6"]);
  assert.equal((await record(tab)).spoken.length, 2, "nothing spoken once it is off");
  await context.close();

  // Without a Russian voice the page writes so, shows it, and says it aloud through the voice
  // there is, in that voice's language too; then it stays silent.
  const english = await openSpeaking([{ lang: "en-GB", name: "English" }]);
  const before = await lastMessage(english.tab);
  await dispatchKey(english.cdp, kF8);
  await english.tab.waitForFunction((n) => document.querySelectorAll("#said p").length > 0 &&
      Number(document.querySelector("#said p:last-child").dataset.n) > n, before);
  const noVoice = "Озвучивание невозможно: в этом браузере нет русского голоса.";
  assert.deepEqual(await liveMessages(english.tab, before), [noVoice]);
  assert.deepEqual(await english.tab.evaluate(() => [document.getElementById("voice-status").textContent,
                                                     document.getElementById("voice-status").hidden]),
                   ["Нет русского голоса", false]);
  assert.equal(await english.tab.locator("#voice").getAttribute("aria-pressed"), "false");
  assert.deepEqual(await english.tab.evaluate(() => window.speechRecord.spoken),
                   [{ text: noVoice, lang: "ru-RU" },
                    { text: "This browser has no Russian voice: the lesson cannot be spoken.", lang: "en-GB" }]);
  await dispatchKey(english.cdp, kKeys.Space);
  await settle(english.tab, 1);
  assert.equal((await speechRecord(english.tab)).spoken.length, 2, "nothing more is spoken");
  await english.context.close();

  // With no voice at all there is nothing to say it with: it is written alone.
  const mute = await openSpeaking([]);
  const muteBefore = await lastMessage(mute.tab);
  await dispatchKey(mute.cdp, kF8);
  await mute.tab.waitForFunction(() => document.getElementById("voice-status").hidden === false, null,
                                 { timeout: 30000 });
  assert.deepEqual(await liveMessages(mute.tab, muteBefore), [noVoice]);
  assert.deepEqual((await speechRecord(mute.tab)).spoken, []);
  await mute.context.close();
});

test("self-voicing drops what a key has made stale and speaks a flight's events in turn", async () => {
  const { context, tab, cdp, errors } = await openSpeaking(kRussianVoice);
  let presses = 0;
  const pressWhenIdle = async (k) => {
    await settle(tab, presses);
    await dispatchKey(cdp, k);
    ++presses;
    await settle(tab, presses);
  };
  await dispatchKey(cdp, kF8);
  await pressWhenIdle(kKeys.Space);
  // Five Down presses: each item dropped for the next; the last alone is left to hear.
  let spokenBefore = (await speechRecord(tab)).spoken.length;
  for (let i = 0; i < 5; ++i) await pressWhenIdle(kKeys.Down);
  let heard = await speechRecord(tab);
  const items = heard.spoken.slice(spokenBefore);
  assert.equal(items.length, 5);
  assert.ok(items.every((item) => / пункт \d из 6$/.test(item)), items.join(" / "));
  assert.deepEqual(heard.queue, [items[4]]);
  // Down held for two seconds: the keyboard's repeats, each when the menu has taken the one
  // before, as a held key's come at thirty a second; every one spoken, only the last left.
  const held = { ...kKeys.Down, autoRepeat: true };
  spokenBefore = heard.spoken.length;
  for (let i = 0; i < 60; ++i) {
    await settle(tab, presses);
    await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", key: held.key, code: held.code,
                                               windowsVirtualKeyCode: 40, autoRepeat: true, isKeypad: false });
    ++presses;
  }
  await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: held.key, code: held.code, windowsVirtualKeyCode: 40 });
  await settle(tab, presses);
  heard = await speechRecord(tab);
  assert.equal(heard.spoken.length - spokenBefore, 60);
  assert.deepEqual(heard.queue, [heard.spoken[heard.spoken.length - 1]]);
  // Sixty steps of six items: on "Выход" again; two up is the demonstration. Its events, and
  // everything it says after the Enter, are left to hear in order.
  assert.equal(heard.queue[0], items[4]);
  await pressWhenIdle(kKeys.Up);
  await pressWhenIdle(kKeys.Up);
  const before = await lastMessage(tab);
  await pressWhenIdle(kKeys.Enter);
  const said = await liveMessages(tab, before);
  assert.ok(said.length >= 5 && said[0].startsWith("Демонстрация."), said.join(" / "));
  assert.deepEqual((await speechRecord(tab)).queue, said);
  assert.deepEqual(errors, []);
  await context.close();
});

test("Tab leads to the page's buttons and back; F9 says the last words again, F1 the screen's keys", async () => {
  const { context, tab, cdp, errors } = await openSpeaking(kRussianVoice);
  const focused = () => tab.evaluate(() => document.activeElement.id);
  const keysTaken = () => tab.evaluate(() => window.ballisticsTest.keys.length);
  const taken = await keysTaken();
  assert.equal(await focused(), "screen");
  await tab.keyboard.press("Tab");
  assert.equal(await focused(), "voice");
  await tab.keyboard.press("Enter");  // the button's own key: self-voicing on, the focus back
  assert.equal(await tab.locator("#voice").getAttribute("aria-pressed"), "true");
  assert.equal(await focused(), "screen");
  await tab.keyboard.press("Tab");
  await tab.keyboard.press("Tab");
  assert.equal(await focused(), "sound");
  // The page's keys work on its buttons too.
  let before = await lastMessage(tab);
  await dispatchKey(cdp, named("F9", "F9", 120));
  assert.deepEqual(await liveMessages(tab, before), [await tab.evaluate(() =>
      document.querySelector("#said p[data-n='1']").textContent)], "F9 on a button");
  await tab.keyboard.press("Shift+Tab");
  await tab.keyboard.press("Shift+Tab");
  assert.equal(await focused(), "screen");
  assert.equal(await keysTaken(), taken, "Tab, Shift+Tab and the button's Enter never reach the program");

  const kF1 = named("F1", "F1", 112);
  const kF9 = named("F9", "F9", 120);
  const pageKeys = "Клавиши страницы: F1 — клавиши экрана, F9 — повторить сказанное, F8 — озвучивание, " +
      "F7 — звук, Tab — кнопки страницы.";
  // [keys pressed for the program, what F1 says before the page's keys]
  const menuKeys = "Пункты меню: Полное условие, Решение, Помощь, Демонстрация, Игра, Выход. " +
      "Клавиши экрана: Стрелки вверх и вниз выбирают пункт, Enter открывает его.";
  const screens = [
    [[], "Клавиши экрана: Нажмите пробел для продолжения."],
    [[kKeys.Space], menuKeys],
    // An item's name names no keys: the menu's stay.
    [[kKeys.Down], menuKeys],
    [[kKeys.Up, kKeys.Enter], "Клавиши экрана: Нажмите escape для выхода в меню."],
    // Back in the menu, which now says only the item selected: F1 has its items and keys.
    [[kKeys.Esc], menuKeys],
  ];
  let presses = 0;
  for (const [keys, screenKeys] of screens) {
    for (const k of keys) {
      await settle(tab, presses);
      await dispatchKey(cdp, k);
      await settle(tab, ++presses);
    }
    // The program's last words, not the page's own.
    const last = (await liveMessages(tab, 0)).filter((m) => !m.startsWith("Озвучивание") &&
                                                          !m.startsWith("Клавиши экрана")).pop();
    const before = await lastMessage(tab);
    const spokenBefore = (await speechRecord(tab)).spoken.length;
    await dispatchKey(cdp, kF9);
    await dispatchKey(cdp, kF1);
    const keysSaid = `${screenKeys} ${pageKeys}`;
    assert.deepEqual(await liveMessages(tab, before), [last, keysSaid]);
    const heard = await speechRecord(tab);
    assert.deepEqual(heard.spoken.slice(spokenBefore), [last, keysSaid]);
    assert.deepEqual(heard.queue, [keysSaid], "each page key drops what was being spoken");
  }
  assert.equal(await keysTaken(), taken + presses, "F1 and F9 are the page's");
  assert.deepEqual(errors, []);
  await context.close();
});

const kF7 = named("F7", "F7", 118);

test("with the sound on the page sounds a flight's cues as the runner gives them, and none with it off", async () => {
  const steps = ["idle", "press Space", "idle", "press Down", "idle", "press Down", "idle", "press Down", "idle",
                 "press Enter", "idle", "screen sounds-demonstration"];
  const dir = join(out, "sounds");
  mkdirSync(dir, { recursive: true });
  const script = join(out, "sounds.script");
  writeFileSync(script, runnerScript(steps));
  execFileSync(runner, [script, "--out", dir], { encoding: "utf8" });
  const expected = runnerCues(join(dir, "sounds-demonstration.cues"));
  assert.ok(expected.some((c) => c[0] === "closing") && expected.some((c) => c[0] === "impact"), "a whole flight");

  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  await recordSound(context);
  const tab = await context.newPage();
  const errors = [];
  tab.on("pageerror", (e) => errors.push(e.message));
  const cdp = await context.newCDPSession(tab);
  await tab.goto(pathToFileURL(testPage).href + `#random=${kRandomState}`);
  await settle(tab);
  assert.equal(await tab.locator("#sound").getAttribute("aria-pressed"), "false", "off by default");
  let before = await lastMessage(tab);
  await dispatchKey(cdp, kF7);
  assert.deepEqual(await liveMessages(tab, before), ["Звук включён."]);
  assert.equal(await tab.locator("#sound").getAttribute("aria-pressed"), "true");
  let presses = 0;
  for (const k of [kKeys.Space, kKeys.Down, kKeys.Down, kKeys.Down, kKeys.Enter]) {
    await settle(tab, presses);
    await dispatchKey(cdp, k);
    ++presses;
  }
  await settle(tab, presses);
  assert.equal(await tab.evaluate(() => window.ballisticsTest.keys.length), presses, "F7 is the page's");
  const sounds = await tab.evaluate(() => window.soundRecord.sounds);
  assert.equal(cuesDiffer(cuesHeard(sounds), expected), "");

  // The button turns the sound off: the practice run's flight is silent.
  before = await lastMessage(tab);
  await tab.locator("#sound").click();
  assert.deepEqual(await liveMessages(tab, before), ["Звук выключен."]);
  for (const k of [kKeys.Space, characterKey("9"), characterKey("0"), characterKey("0"), kKeys.Enter]) {
    await settle(tab, presses);
    await dispatchKey(cdp, k);
    ++presses;
  }
  await settle(tab, presses);
  assert.match((await liveMessages(tab, before)).join(" "), /Бомба упала/, "the practice run flew");
  assert.equal(await tab.evaluate(() => window.soundRecord.sounds.length), sounds.length, "nothing sounded");
  assert.equal(await tab.evaluate(() => window.soundRecord.contexts), 1);
  assert.deepEqual(errors, []);
  await context.close();
});

// A player who only listens: it hears what the page speaks and the sounds it makes, never the
// picture or the program's state, and presses keys as the page's own key events. It keeps in
// mind what a pupil keeps: where it means to dive, in metres before the house, first at the
// lesson's answer, 1273 m; a bomb that fell short moves the next dive later by the metres said
// plus a margin into the house, one that flew past moves it earlier (as the runner's listening
// player does). Where the plane is against the house it hears from the engine's place between
// the ears against the bell's, scaled by the house's distance from the left edge, which is
// said. Like a person it is late by a little, a different little every time: up to four of
// the engine's steps after the moment it meant. At the release's thud it presses Esc, to hear
// the rest without pauses.
const listeningPlayer = (tab, lateness) => tab.evaluate((lateness) => {
  const kMargin = 20;
  const player = {
    dive: 1273,
    shots: [],
    keys: 0,
    housePan: null,
    houseMetres: null,
    engine: null,
    enginePan: null,
    flying: false,
    late: 0,
    pressedAt: null,
  };
  window.listener = player;
  const press = (key, code) => {
    ++player.keys;
    for (const type of ["keydown", "keyup"]) {
      window.dispatchEvent(new KeyboardEvent(type, { key, code, bubbles: true, cancelable: true }));
    }
  };
  window.speechRecord.listeners.push((text) => {
    let m;
    if ((m = /Дом стоит в (\d+) метр/.exec(text))) player.houseMetres = Number(m[1]);
    if (/^Самолёт летит слева направо/.test(text)) {
      player.flying = true;
      player.pressedAt = null;
      lateness = (lateness * 1103515245 + 12345) % 2147483648;
      player.late = lateness % 5;
    }
    if (/^Бомба упала/.test(text)) {
      const hit = text.endsWith("Вы попали!");
      player.shots.push({ house: player.houseMetres, pressedAt: player.pressedAt, hit, said: text });
      const beside = /в (\d+) метр\S* (перед|за) домом/.exec(text);
      if (!hit && beside) {
        const by = Number(beside[1]) + kMargin;
        player.dive += beside[2] === "перед" ? -by : by;  // short: later, nearer the house
      }
    }
  });
  window.soundRecord.listeners.push((s) => {
    if (s.what === "start" && s.type === "sine" && s.frequency === 1568 && !s.delayed) player.housePan = s.pan;
    if (s.what === "start" && s.type === "sine" && s.frequency === 220 && !s.delayed) press("Escape", "Escape");
    if (s.what === "start" && s.type === "sawtooth") {
      player.engine = s.id;
      player.enginePan = s.pan;
    }
    if (s.what === "pan" && s.id === player.engine) player.enginePan = s.value;
    const engineMoved = s.id === player.engine && (s.what === "start" || s.what === "frequency");
    if (!engineMoved || !player.flying || player.housePan === null || player.houseMetres === null) return;
    const before = (player.housePan - player.enginePan) / (player.housePan + 1) * player.houseMetres;
    if (player.pressedAt === null && before <= player.dive) player.pressedAt = before;
    if (player.pressedAt !== null && player.late-- <= 0) {
      player.flying = false;
      press(" ", "Space");
    }
  });
}, lateness);

test("a player who only listens hits the house in a game within five shots, game after game", async (t) => {
  // Ten games, each in a page of its own with another generator state, so another house
  // every shot: the player starts anew each time, knowing only the lesson's answer.
  const kGames = 10;
  const won = [];
  for (let game = 0; game < kGames; ++game) {
    const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
    await recordSpeech(context, kRussianVoice);
    await recordSound(context);
    const tab = await context.newPage();
    const errors = [];
    tab.on("pageerror", (e) => errors.push(e.message));
    const cdp = await context.newCDPSession(tab);
    await tab.goto(pathToFileURL(testPage).href + `#random=${1000 + 7919 * game}`);
    await settle(tab);
    await dispatchKey(cdp, kF8);
    await dispatchKey(cdp, kF7);
    await listeningPlayer(tab, game + 1);
    let presses = 0;
    const pressWhenIdle = async (k) => {
      await settle(tab, presses + await tab.evaluate(() => window.listener.keys));
      await dispatchKey(cdp, k);
      ++presses;
    };
    // The menu, the game's item, its introduction, the first shot.
    for (const k of [kKeys.Space, kKeys.Down, kKeys.Down, kKeys.Down, kKeys.Down, kKeys.Enter, kKeys.Space]) {
      await pressWhenIdle(k);
    }
    let player = null;
    for (let shots = 1; ; ++shots) {
      await pressWhenIdle(kKeys.Space);  // the plane sets off
      await tab.waitForFunction((n) => window.listener.shots.length >= n, shots, { timeout: 120000, polling: 20 })
          .catch(async (e) => {
            const heard = await tab.evaluate(() => ({
              said: window.speechRecord.spoken.slice(-6).map((x) => x.text),
              player: { ...window.listener, shots: window.listener.shots.length },
            }));
            throw new Error(`game ${game + 1}, shot ${shots}: ${e.message}; ${JSON.stringify(heard)}`);
          });
      player = await tab.evaluate(() => window.listener);
      if (player.shots[shots - 1].hit || shots === 5) break;
      await pressWhenIdle(kKeys.Space);  // the next shot
    }
    const last = player.shots[player.shots.length - 1];
    won.push(last.hit ? player.shots.length : 0);
    t.diagnostic(`game ${game + 1}: ` +
                 player.shots.map((s) => `house at ${s.house} m, pressed ${Math.round(s.pressedAt)} m before it: ` +
                                         s.said).join(" | "));
    assert.deepEqual(errors, []);
    await context.close();
  }
  const hits = won.filter((n) => n > 0).length;
  t.diagnostic(`the house hit within five shots in ${hits} of ${kGames} games (at the shot: ${won.join(", ")})`);
  assert.ok(hits >= 7, `the house hit in ${hits} of ${kGames} games`);
});

test("every distance from 1220 to 1310 in the practice run is said as the page shows its verdict", async () => {
  // The runner's sentences (tests/practice_verdicts.txt), typed in its order in one visit.
  const verdicts = readFileSync(new URL("../practice_verdicts.txt", import.meta.url), "utf8").split("\n")
      .filter((l) => l !== "" && !l.startsWith("#")).map((l) => [Number(l.slice(0, l.indexOf(" "))),
                                                                 l.slice(l.indexOf(" ") + 1)]);
  assert.deepEqual(verdicts.map(([m]) => m), Array.from({ length: 91 }, (_, i) => 1220 + i));
  const { context, tab, cdp, errors } = await openPage(testPage);
  let presses = 0;
  const press = async (k) => {
    await settle(tab, presses);
    await dispatchKey(cdp, k);
    ++presses;
  };
  for (const k of [kKeys.Space, kKeys.Down, kKeys.Down, kKeys.Down, kKeys.Enter, kKeys.Space]) await press(k);
  const seen = [];
  for (const [metres, expected] of verdicts) {
    for (const c of String(metres)) await press(characterKey(c));
    const before = await lastMessage(tab);
    // Esc typed with the Enter takes the pass's pauses away; where the bomb falls is the same.
    await typeAhead(tab, [kKeys.Enter, kKeys.Esc], presses);
    presses += 2;
    await settle(tab, presses);
    const said = (await liveMessages(tab, before)).find((m) => m.startsWith("Бомба упала"));
    const shown = (await tab.locator("#grid p").allTextContents()).find((line) => /Вы (попали|промазали)/.test(line));
    const shownHit = /Вы попали!!!/.test(shown);
    seen.push(`${metres}: ${said} / ${shownHit ? "shown hit" : "shown miss"}`);
    await press(kKeys.Enter);  // the next attempt
  }
  assert.deepEqual(seen, verdicts.map(([m, sentence]) =>
      `${m}: ${sentence} / ${sentence.endsWith(" Вы попали!") ? "shown hit" : "shown miss"}`));
  assert.deepEqual(errors, []);
  await context.close();
});

// The accessibility tree as Chromium itself builds it: [role, name] of the nodes that matter.
async function accessibleNodes(cdp) {
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  return nodes.filter((n) => !n.ignored && ["application", "button", "log", "main", "heading"].includes(n.role?.value))
      .map((n) => [n.role.value, n.name?.value ?? ""]).sort((a, b) => (a.join() < b.join() ? -1 : 1));
}
const kCanvasName = "Баллистика, урок физики: самолёт пикирует и сбрасывает бомбу на дом. Программа говорит, " +
    "что происходит. Клавиши: стрелки, Enter, пробел, Escape, цифры, Backspace, плюс, минус, S и M. F1 называет " +
    "клавиши экрана, F9 повторяет сказанное, F8 включает и выключает озвучивание, F7 — звук полёта, Tab ведёт к " +
    "кнопкам страницы.";

async function axeViolations(tab) {
  if (!(await tab.evaluate(() => "axe" in window))) {
    await tab.addScriptTag({ content: readFileSync(new URL("node_modules/axe-core/axe.min.js", import.meta.url), "utf8") });
  }
  const result = await tab.evaluate(() => window.axe.run(document));
  return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
}

test("the canvas has its name and the focus, the buttons theirs, and axe finds no violation", async () => {
  const { context, tab, cdp, errors } = await openPage(testPage);
  await settle(tab);
  assert.equal(await tab.evaluate(() => document.activeElement.id), "screen", "the canvas has the focus");
  assert.equal(await tab.evaluate(() => getComputedStyle(document.activeElement).outlineStyle), "solid",
               "a visible focus ring");
  assert.deepEqual(await accessibleNodes(cdp), [["application", kCanvasName], ["button", "Звук"],
                                                ["button", "Озвучивать"], ["heading", "Баллистика"],
                                                ["log", "Что происходит"], ["main", ""]]);
  assert.deepEqual(await axeViolations(tab), []);
  await context.close();

  const touch = await openTouchPage(testPage);
  await settle(touch.tab);
  const nodes = await accessibleNodes(touch.cdp);
  assert.deepEqual(nodes.filter(([role]) => role !== "button"),
                   [["application", kCanvasName], ["heading", "Баллистика"], ["log", "Что происходит"], ["main", ""]]);
  assert.deepEqual(nodes.filter(([role]) => role === "button").map(([, name]) => name).sort(),
                   [...kStripNames, "Клавиши", "Во весь экран", "Озвучивать", "Звук"].sort());
  assert.deepEqual(await axeViolations(touch.tab), []);
  // With the strip on the menu, a page and a dialog too.
  let presses = 0;
  const screens = [["the menu", ["Пробел"]], ["the statement", ["Ввод (Enter)"]],
                   ["the exit dialog", ["Escape", "Вверх", "Ввод (Enter)"]]];
  for (const [screen, names] of screens) {
    for (const name of names) {
      await settle(touch.tab, presses);
      await tap(touch.tab, touch.cdp, name);
      ++presses;
    }
    await settle(touch.tab, presses);
    assert.deepEqual(await axeViolations(touch.tab), [], `axe with the strip on ${screen}`);
  }
  assert.equal(await touch.tab.locator("#grid [role=dialog] h2").textContent(), "Вы действительно хотите выйти?");
  assert.deepEqual([...errors, ...touch.errors], []);
  await touch.context.close();
});

// The screens the spoken lesson (whose every screen axe checks, by keys and on the strip) does
// not reach: the help pages and the screen saver, each checked by axe with the strip shown and
// without it, the keys the strip's buttons where it has them. [screen, keys to it from the one
// before, the words it says first]
const kScreensBesideTheLesson = [
  ["the first help page", ["Space", "Down", "Down", "Enter"], "Помощь, страница 1 из 2"],
  ["the second help page", ["Right"], "Помощь, страница 2 из 2"],
  // Shift alone, which the strip has not, starts the screen saver at once.
  ["the screen saver", ["Esc", "Shift"], "Заставка"],
];

test("axe finds nothing on the help pages and the screen saver, with the strip and without", async () => {
  for (const strip of [false, true]) {
    const { context, tab, cdp, errors } = strip ? await openTouchPage(testPage) : await openPage(testPage);
    assert.equal((await pageLayout(tab)).strip, strip);
    let presses = 0;
    for (const [screen, keys, words] of kScreensBesideTheLesson) {
      const before = await lastMessage(tab);
      for (const key of keys) {
        await settle(tab, presses);
        if (strip && key in kStripKeys) {
          await tap(tab, cdp, kStripKeys[key]);
        } else {
          await dispatchKey(cdp, kKeys[key]);
        }
        ++presses;
      }
      // The screen saver never waits for the user: its first words say it is there.
      await tab.waitForFunction(([n, words]) => [...document.querySelectorAll("#said p")]
          .some((p) => Number(p.dataset.n) > n && p.textContent.startsWith(words)), [before, words], { timeout: 30000 });
      assert.deepEqual(await axeViolations(tab), [], `axe on ${screen}${strip ? " with the strip" : ""}`);
    }
    assert.deepEqual(errors, []);
    await context.close();
  }
});
