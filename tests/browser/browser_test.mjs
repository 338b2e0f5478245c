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
                          "з": ["KeyP", 80], "№": ["Digit3", 51] };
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
    [kKeys.Tab, [9], true],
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
    [named("F1", "F1", 112), [0, 59], true],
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
const kStripNames = ["Up", "Down", "Left", "Right", "Enter", "Space", "Esc", "Backspace",
                     "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "+", "-", "S"];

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
  for (const name of ["Space", "Down", "Down", "Down", "Enter"]) await tapWhenIdle(name);
  await settle(tab, presses);
  comparePictures("touch-demonstration", await readPicture(tab), expected["touch-demonstration"]);
  for (const name of ["Space", "1", "2", "7", "3", "Enter"]) await tapWhenIdle(name);
  await settle(tab, presses);
  const hit = await readPicture(tab);
  comparePictures("touch-hit-row-1", topRow(hit), topRow(expected["touch-hit"]));
  comparePictures("touch-hit", hit, expected["touch-hit"]);
  await tapWhenIdle("Esc");
  await settle(tab, presses);
  comparePictures("touch-offer", await readPicture(tab), expected["touch-offer"]);
  await tapWhenIdle("Enter");  // "Да", the answer selected
  await settle(tab, presses);
  comparePictures("touch-game", await readPicture(tab), expected["touch-game"]);
  await tapWhenIdle("Space");
  await settle(tab, presses);
  // The plane flies level until the tapped dive, so the shot's place follows the tap; its
  // prompt and shot number are the runner's (the verdict, from column 63, depends on the place).
  await tapWhenIdle("Space");
  await tab.waitForFunction((n) => window.ballisticsTest.presses >= n, presses, { timeout: 30000, polling: 5 });
  await tap(tab, cdp, "Space");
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
  await tap(tab, cdp, "Space");
  await settle(tab, 1);
  await tap(tab, cdp, "Enter");  // the problem statement, which waits for Esc however long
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
  // With a mouse: the self-voicing button, turned on and off by clicks at its centre.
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
      const at = await buttonAt(tab.locator("#voice"));
      const on = await actsOn(tab, at, click, "#voice");
      const off = await actsOn(tab, at, click, "#voice");
      seen.push(`${width}x${height} with ${fonts}: Озвучивать ${at.covered || "free"}, on ${on}, off ${off}`);
      wanted.push(`${width}x${height} with ${fonts}: Озвучивать free, on acted, off acted`);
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
  for (const name of ["Space", "Enter"]) await tapKey(name);  // the problem statement, which only Esc leaves
  // Esc leaves the statement for the menu, whose Enter opens it again.
  const keys = [...kStripNames.filter((n) => n !== "Esc" && n !== "Enter"), "Esc", "Enter"];
  const controls = [["Клавиши", "#keys-toggle"], ["Клавиши", "#keys-toggle"], ["Озвучивать", "#voice"],
                    ["Озвучивать", "#voice"], ["Во весь экран", "fullscreen"], ["Обычный экран", "fullscreen"]];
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
  await tap(tab, cdp, "Space");
  await settle(tab, 1);
  await tap(tab, cdp, "Enter");  // the problem statement, which only Esc leaves
  await settle(tab, 2);
  await tab.evaluate(() => { window.ballisticsTest.keys.length = 0; });
  const cases = [
    // [the button, the keyboard key, the Key the program gets (bytes)]
    ["Up", kKeys.Up, [0, 72]], ["Down", kKeys.Down, [0, 80]], ["Left", kKeys.Left, [0, 75]],
    ["Right", kKeys.Right, [0, 77]], ["Enter", kKeys.Enter, [13]], ["Space", kKeys.Space, [32]],
    ["Backspace", kKeys.Backspace, [8]],
    ...[..."0123456789"].map((d) => [d, characterKey(d), [d.charCodeAt(0)]]),
    ["+", named("+", "Equal", 187, { text: "+", modifiers: 8 }), [43]],
    ["-", named("-", "Minus", 189, { text: "-" }), [45]],
    ["S", named("s", "KeyS", 83, { text: "s" }), [0x73]],
    // Esc last: it leaves the statement for the menu, where the button's Esc follows.
    ["Esc", kKeys.Esc, [27]],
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
  await tap(tab, cdp, "Space");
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
  await touchDown(tab, cdp, "Down");
  await settle(tab, 6);
  await pass();
  await settle(tab, 7);
  await pass();
  await settle(tab, 8);
  await touchUp(cdp);
  const keys = (await state()).keys.slice(4);
  assert.deepEqual(keys, [[0, 80], [0, 80], [0, 80]]);
  await tap(tab, cdp, "Enter");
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
  assert.equal(await stripButton(tab, "Enter").count(), 0, "the hidden strip's buttons are not offered");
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
  await tap(tab, cdp, "Esc");
  await tap(tab, cdp, "Esc");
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
  for (const name of ["Space", "Up", "Enter", "Down", "Enter", "Space"]) {
    await settle(tab, presses++);
    await tap(tab, cdp, name);
  }
  await tab.waitForFunction(() => !document.getElementById("notice").hidden, null, { timeout: 30000 });
  await tap(tab, cdp, "Enter");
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
  assert.deepEqual(await tab.getByRole("button").allTextContents(), ["Озвучивать"],
                   "no button on the page but self-voicing's");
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
  await tap(tab, cdp, "Enter");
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
// script lines, and after each "screen NAME" the sentences "> ..." said since the screen before.
function readLesson() {
  const text = readFileSync(new URL("../spoken_lesson.txt", import.meta.url), "utf8");
  const lesson = { script: "", steps: [], said: {} };
  let screen = null;
  for (const line of text.split("\n")) {
    if (line.startsWith("> ")) {
      lesson.said[screen].push(line.slice(2));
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

// Speech replaced by a recorder before the page starts, with the voices given.
const recordSpeech = (context, voices) => context.addInitScript((voices) => {
  const record = { spoken: [], cancels: 0 };
  window.speechRecord = record;
  const engine = {
    getVoices: () => voices,
    speak: (utterance) => record.spoken.push({ text: utterance.text, lang: utterance.lang }),
    cancel: () => { record.cancels += 1; },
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

test("the lesson is said step by step in the live region and, with self-voicing on, spoken", async () => {
  const lesson = readLesson();
  const dir = join(out, "spoken");
  mkdirSync(dir, { recursive: true });
  const script = join(out, "spoken.script");
  writeFileSync(script, lesson.script);
  execFileSync(runner, [script, "--out", dir], { encoding: "utf8" });

  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  await recordSpeech(context, kRussianVoice);
  const tab = await context.newPage();
  const errors = [];
  tab.on("pageerror", (e) => errors.push(e.message));
  const cdp = await context.newCDPSession(tab);
  await tab.goto(pathToFileURL(testPage).href + `#random=${kRandomState}`);

  let presses = 0;
  let seen = 0;
  let spokenSeen = 0;
  let voiceOn = false;
  const press = async (k) => {
    await settle(tab, presses);
    await dispatchKey(cdp, k);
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
        await press(keyOfStep(argument));
      } else {
        await typeAhead(tab, keys.map(keyOfStep), presses);
        presses += keys.length;
      }
    } else if (verb === "type") {
      for (const c of argument.slice(1, -1)) await press(characterKey(c));
    } else if (verb === "idle") {
      await settle(tab, presses);
    } else if (verb === "screen") {
      const said = await saidAfter(tab, seen, lesson.said[argument].length);
      seen = await lastMessage(tab);
      assert.deepEqual(said, lesson.said[argument], `said up to the screen "${argument}"`);
      assert.deepEqual(await tab.locator("#grid p").allTextContents(), gridLines(join(dir, `${argument}.txt`)),
                       `the text of the screen "${argument}"`);
      if (voiceOn) expectedSpeech.push(...lesson.said[argument]);
      if (!voiceOn) {
        // Self-voicing comes on after the first screen, by its key, which the program never gets.
        assert.deepEqual(await tab.evaluate(() => window.speechRecord.spoken), [], "silent until asked");
        const keysBefore = await tab.evaluate(() => window.ballisticsTest.keys.length);
        await dispatchKey(cdp, named("F8", "F8", 119));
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
  assert.deepEqual(errors, []);
  await context.close();
});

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

test("self-voicing is off by default, stops when turned off, and says when no Russian voice exists", async () => {
  const open = async (voices) => {
    const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
    await recordSpeech(context, voices);
    const tab = await context.newPage();
    const cdp = await context.newCDPSession(tab);
    await tab.goto(pathToFileURL(testPage).href + `#random=${kRandomState}`);
    await settle(tab);
    return { context, tab, cdp };
  };
  const record = (tab) => tab.evaluate(() => ({ spoken: window.speechRecord.spoken.map((s) => s.text),
                                                cancels: window.speechRecord.cancels }));
  const { context, tab, cdp } = await open(kRussianVoice);
  assert.equal(await tab.locator("#voice").getAttribute("aria-pressed"), "false");
  // The button turns it on; the menu's sentence is spoken; the button again stops the speech.
  await tab.locator("#voice").click();
  assert.deepEqual(await record(tab), { spoken: ["Озвучивание включено."], cancels: 0 });
  assert.equal(await tab.evaluate(() => document.activeElement.id), "screen", "the keys go on to the program");
  await dispatchKey(cdp, kKeys.Space);
  await settle(tab, 1);
  const menu = (await spokenRecord(tab, 2)).spoken.map((s) => s.text).slice(1);
  assert.equal(menu.length, 1);
  assert.match(menu[0], /^Главное меню: /);
  await tab.locator("#voice").click();
  assert.deepEqual(await record(tab), { spoken: ["Озвучивание включено.", ...menu], cancels: 1 });
  assert.equal(await tab.locator("#voice").getAttribute("aria-pressed"), "false");
  const n = await lastMessage(tab);
  await dispatchKey(cdp, kKeys.Down);
  await settle(tab, 2);
  assert.deepEqual(await saidAfter(tab, n - 1, 2), ["Озвучивание выключено.", "Решение, пункт 2 из 6"]);
  assert.equal((await record(tab)).spoken.length, 2, "nothing spoken once it is off");
  await context.close();

  // Without a Russian voice the page says so, shows it, and stays silent.
  const english = await open([{ lang: "en-GB", name: "English" }]);
  const before = await lastMessage(english.tab);
  await dispatchKey(english.cdp, named("F8", "F8", 119));
  await english.tab.waitForFunction((n) => document.querySelectorAll("#said p").length > 0 &&
      Number(document.querySelector("#said p:last-child").dataset.n) > n, before);
  assert.deepEqual(await liveMessages(english.tab, before),
                   ["Озвучивание невозможно: в этом браузере нет русского голоса."]);
  assert.deepEqual(await english.tab.evaluate(() => [document.getElementById("voice-status").textContent,
                                                     document.getElementById("voice-status").hidden]),
                   ["Нет русского голоса", false]);
  assert.equal(await english.tab.locator("#voice").getAttribute("aria-pressed"), "false");
  assert.deepEqual((await record(english.tab)).spoken, []);
  await english.context.close();
});

// The accessibility tree as Chromium itself builds it: [role, name] of the nodes that matter.
async function accessibleNodes(cdp) {
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  return nodes.filter((n) => !n.ignored && ["application", "button", "log", "main", "heading"].includes(n.role?.value))
      .map((n) => [n.role.value, n.name?.value ?? ""]).sort((a, b) => (a.join() < b.join() ? -1 : 1));
}
const kCanvasName = "Баллистика, урок физики: самолёт пикирует и сбрасывает бомбу на дом. Программа говорит, " +
    "что происходит. Клавиши: стрелки, Enter, пробел, Escape, цифры, Backspace, плюс, минус и S; F8 включает и " +
    "выключает озвучивание.";

async function axeViolations(tab) {
  await tab.addScriptTag({ content: readFileSync(new URL("node_modules/axe-core/axe.min.js", import.meta.url), "utf8") });
  const result = await tab.evaluate(() => window.axe.run(document));
  return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
}

test("the canvas has its name and the focus, the buttons theirs, and axe finds no violation", async () => {
  const { context, tab, cdp, errors } = await openPage(testPage);
  await settle(tab);
  assert.equal(await tab.evaluate(() => document.activeElement.id), "screen", "the canvas has the focus");
  assert.equal(await tab.evaluate(() => getComputedStyle(document.activeElement).outlineStyle), "solid",
               "a visible focus ring");
  assert.deepEqual(await accessibleNodes(cdp), [["application", kCanvasName], ["button", "Озвучивать"],
                                                ["heading", "Баллистика"], ["log", "Что происходит"], ["main", ""]]);
  assert.deepEqual(await axeViolations(tab), []);
  await context.close();

  const touch = await openTouchPage(testPage);
  await settle(touch.tab);
  const nodes = await accessibleNodes(touch.cdp);
  assert.deepEqual(nodes.filter(([role]) => role !== "button"),
                   [["application", kCanvasName], ["heading", "Баллистика"], ["log", "Что происходит"], ["main", ""]]);
  assert.deepEqual(nodes.filter(([role]) => role === "button").map(([, name]) => name).sort(),
                   [...kStripNames, "Клавиши", "Во весь экран", "Озвучивать"].sort());
  assert.deepEqual(await axeViolations(touch.tab), []);
  assert.deepEqual([...errors, ...touch.errors], []);
  await touch.context.close();
});
