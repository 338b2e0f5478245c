// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the page benchmarks (bench/page.mjs, bench/page_starved.mjs) share: playwright-core as
// the browser tests have it installed, the keys a person presses, the wait for the program to
// settle, a record of every picture the page puts on its canvas, and a bare canvas replaying
// such a record: the floor of what any page showing those pictures costs.
import { createRequire } from "node:module";
import { join } from "node:path";

// playwright-core as the browser tests have it installed (tests/browser/node_modules).
export const { chromium } = createRequire(join(process.env.BENCH_MODULES || ".", "x.js"))("playwright-core");

const kKeys = {
  Space: { key: " ", code: "Space", keyCode: 32, text: " " },
  Enter: { key: "Enter", code: "Enter", keyCode: 13, text: "\r" },
  Esc: { key: "Escape", code: "Escape", keyCode: 27 },
  Down: { key: "ArrowDown", code: "ArrowDown", keyCode: 40 },
};

export async function press(cdp, name) {
  const k = kKeys[name];
  const common = { key: k.key, code: k.code, windowsVirtualKeyCode: k.keyCode,
                   nativeVirtualKeyCode: k.keyCode, modifiers: 0 };
  await cdp.send("Input.dispatchKeyEvent",
                 { type: k.text ? "keyDown" : "rawKeyDown", text: k.text, unmodifiedText: k.text, ...common });
  await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...common });
}

// Until the program waits for the user with `presses` presses taken and its picture shown;
// gives the moment it began to wait.
export async function settle(tab, presses, polling = 20) {
  await tab.waitForFunction(
      (n) => { const s = window.ballisticsTest; return s && s.idle && s.presses >= n && s.shownVersion === s.version; },
      presses, { timeout: 180000, polling });
  return tab.evaluate(() => window.ballisticsTest.now);
}

// A tab of the page's size; throttled `rate` times by the devtools when a rate is given.
export async function newTab(browser, rate) {
  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  const tab = await context.newPage();
  const cdp = await context.newCDPSession(tab);
  if (rate !== undefined) await cdp.send("Emulation.setCPUThrottlingRate", { rate });
  return { context, tab, cdp };
}

// An init script: every picture the page puts on its canvas goes to window.presents as
// [moment, height, top, bottom, left, right], from before the first. (The page's script
// declares BallisticsPage; its assignment meets this setter.)
export const kRecordPresents = () => {
  window.presents = [];
  let value;
  Object.defineProperty(window, "BallisticsPage", {
    configurable: true,
    get: () => value,
    set: (page) => {
      value = page;
      const present = page.present;
      window.presentsWrappedAt = performance.now();
      page.present = (height, top, bottom, left, right) => {
        window.presents.push([performance.now(), height, top, bottom, left, right]);
        present(height, top, bottom, left, right);
      };
    },
  });
};

// A bare desynchronized canvas that puts the same rectangles at the same moments from the
// start of the replay, on timers as the page does; a picture whose moment has passed when a
// timer fires is merged into the latest one due, as a program behind its schedule shows only
// its latest frame. Each put is a new colour over the rectangle's rows.
export const kReplayPage = `<!doctype html><html><body style="margin:0;background:#000">
<canvas id="c" width="640" height="480" style="display:block"></canvas>
<script>
  var context = document.getElementById("c").getContext("2d", { alpha: false, desynchronized: true });
  var image = new ImageData(640, 480);
  var words = new Uint32Array(image.data.buffer);
  window.shown = [];
  window.replay = function (trace) {
    var start = performance.now();
    var i = 0;
    var step = function () {
      var now = performance.now() - start;
      var top = 480, bottom = -1, left = 640, right = -1;
      while (i < trace.length && trace[i][0] <= now) {
        top = Math.min(top, trace[i][1]);
        bottom = Math.max(bottom, trace[i][2]);
        left = Math.min(left, trace[i][3]);
        right = Math.max(right, trace[i][4]);
        ++i;
      }
      if (bottom >= top) {
        words.fill(0xFF000000 | ((i * 2654435761) & 0xFFFFFF), top * 640, (bottom + 1) * 640);
        context.putImageData(image, 0, 0, left, top, right - left + 1, bottom - top + 1);
        window.shown.push(performance.now() - start);
      }
      if (i < trace.length) setTimeout(step, Math.max(0, trace[i][0] - (performance.now() - start)));
      else window.replayed = true;
    };
    step();
  };
</script></body></html>`;

// The replay's rows of the pictures `presents` (as kRecordPresents records them) that fall in
// [from, to], their moments counted from `from`.
export function replayRows(presents, from, to) {
  return presents.filter((p) => p[0] >= from && p[0] <= to).map((p) => [
    p[0] - from, Math.min(p[2], 479), Math.min(p[3], 479), p[4] ?? 0, p[5] ?? 639,
  ]);
}

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
export const range = (values, digits) =>
  `${Math.min(...values).toFixed(digits)}–${Math.max(...values).toFixed(digits)}`;
