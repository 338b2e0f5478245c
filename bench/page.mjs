// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page's costs in the system's Chromium (headless, no GPU), run by bench/page.sh: the
// processor time of the renderer and GPU processes while the title's rings grow, during the
// demonstration's bombing pass and in the screen saver, each against a bare 640x480 canvas
// that puts one changed band per animation frame, measured in the same browser right after
// the page over a stretch of the same length (interleaved, run after run); the screen saver
// also against its floor, a bare canvas putting the saver's own rectangles at their moments;
// the time from the start of loading to the first picture; the JS heap while the
// demonstration loops. Medians of
// RUNS runs (5 by default). The page is the test page (the release page with the hooks that
// say when the program waits for a key), steered with the keys a person would press.
//
// Environment: BENCH_PAGE (the test page), BENCH_CHROMIUM, BENCH_MODULES (where
// playwright-core is installed), RUNS, HEAP_SECONDS (300 by
// default: how long the demonstration loops before the heap is read).
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { kChromiumArgs } from "../tests/browser/chromium.mjs";
import { chromium, kRecordPresents, kReplayPage, median, newTab, press, range, replayRows, settle }
  from "./page_common.mjs";

const page = process.env.BENCH_PAGE;
const chromiumPath = process.env.BENCH_CHROMIUM;
const runs = Number(process.env.RUNS || 5);
const heapSeconds = Number(process.env.HEAP_SECONDS || 300);
if (!page || !chromiumPath) throw new Error("run through bench/page.sh");

const kRingsSeconds = 5.0;  // within the title's 6.02 s, from half a second after its first picture
const kPassSeconds = 4.5;   // within the pass's 5.1 s, from 0.3 s after its Enter
const kSaverSeconds = 5.0;  // from a second after the saver begins (15 s idle in the menu)
// and again right after: the first seconds hold V8's own work once the page has gone quiet
// after the lesson (a collection, compilation in its thread pool), the later ones the saver's
// steady cost

// --- Processes ------------------------------------------------------------------------------

function parent(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/stat`, "utf8");
    return Number(text.slice(text.lastIndexOf(")") + 2).split(" ")[1]);
  } catch {
    return null;
  }
}

function processType(pid) {
  try {
    const match = /--type=([a-z-]+)/.exec(readFileSync(`/proc/${pid}/cmdline`, "utf8"));
    return match ? match[1] : "browser";
  } catch {
    return null;
  }
}

// The processor time of all threads of a process so far, in nanoseconds (schedstat: the
// stat file's clock ticks of 10 ms were too coarse for the screen saver's 1 to 2 %).
function cpuNs(pid) {
  let ns = 0;
  try {
    for (const task of readdirSync(`/proc/${pid}/task`)) {
      try {
        ns += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, "utf8").split(" ")[0]);
      } catch {
        // the thread has ended
      }
    }
  } catch {
    // the process has ended
  }
  return ns;
}

// The renderer and GPU processes below the browser's, with their processor time so far.
function measuredProcesses(root) {
  const parents = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    const ppid = parent(Number(name));
    if (ppid !== null) parents.set(Number(name), ppid);
  }
  const below = new Set([root]);
  let grew = true;
  while (grew) {
    grew = false;
    for (const [pid, ppid] of parents) {
      if (!below.has(pid) && below.has(ppid)) {
        below.add(pid);
        grew = true;
      }
    }
  }
  const times = new Map();
  for (const pid of below) {
    const type = processType(pid);
    if (type === "renderer" || type === "gpu-process") times.set(pid, cpuNs(pid));
  }
  return times;
}

// Percent of a core the renderer and GPU processes spent over `seconds` from now.
async function cpuOver(root, seconds) {
  const before = measuredProcesses(root);
  const start = process.hrtime.bigint();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const after = measuredProcesses(root);
  const wall = Number(process.hrtime.bigint() - start) / 1e9;
  let ns = 0;
  for (const [pid, t] of after) ns += t - (before.get(pid) || 0);
  return (100 * ns) / 1e9 / wall;
}

// --- The pages ------------------------------------------------------------------------------

// The baseline: a canvas of the page's size putting one changed band (16 rows, a new colour)
// per animation frame, as a page that animates one moving thing does at the least.
const kBaseline = `<!doctype html><html><body style="margin:0;background:#000">
<canvas id="c" width="640" height="480" style="display:block"></canvas>
<script>
  var context = document.getElementById("c").getContext("2d", { alpha: false });
  var image = new ImageData(640, 480);
  var words = new Uint32Array(image.data.buffer);
  var frame = 0;
  window.firstPictureAt = 0;
  function step() {
    var top = (frame * 16) % 480;
    words.fill(0xFF000000 | ((frame * 2654435761) & 0xFFFFFF), top * 640, (top + 16) * 640);
    context.putImageData(image, 0, 0, 0, top, 640, 16);
    if (window.firstPictureAt === 0) window.firstPictureAt = performance.now();
    ++frame;
    requestAnimationFrame(step);
  }
  requestAnimationFrame(step);
</script></body></html>`;

async function measureProgram(browser, root) {
  const { context, tab, cdp } = await newTab(browser);
  await tab.addInitScript(kRecordPresents);
  await tab.goto(pathToFileURL(page).href);
  await tab.waitForFunction(() => BallisticsPage.firstPictureAt > 0, null, { timeout: 30000, polling: 5 });
  const load = await tab.evaluate(() => BallisticsPage.firstPictureAt);
  await new Promise((resolve) => setTimeout(resolve, 500));
  const rings = await cpuOver(root, kRingsSeconds);
  const titleEnd = await settle(tab, 0);
  const title = (titleEnd - load) / 1000;

  let presses = 0;
  const step = async (name) => { await press(cdp, name); ++presses; return settle(tab, presses); };
  await step("Space");
  for (let i = 0; i < 3; ++i) await step("Down");
  const enterAt = await tab.evaluate(() => performance.now());
  await press(cdp, "Enter");
  ++presses;
  await new Promise((resolve) => setTimeout(resolve, 300));
  const pass = await cpuOver(root, kPassSeconds);
  const passEnd = await settle(tab, presses);
  const passSeconds = (passEnd - enterAt) / 1000;

  const menuAt = await step("Esc");
  const saverStart = menuAt + 15000;
  const wait = saverStart + 1000 - (await tab.evaluate(() => performance.now()));
  await new Promise((resolve) => setTimeout(resolve, Math.max(0, wait)));
  const saverFrom = await tab.evaluate(() => performance.now());
  const saver = await cpuOver(root, kSaverSeconds);
  const saverLater = await cpuOver(root, kSaverSeconds);
  // The saver's pictures over both stretches, for its floor (measureSaverFloor).
  const saverRows = await tab.evaluate(() => window.presents);
  await context.close();
  const saverTrace = replayRows(saverRows, saverFrom, saverFrom + 2 * kSaverSeconds * 1000);
  return { load, rings, title, pass, passSeconds, saver, saverLater, saverTrace };
}

async function measureBaseline(browser, root) {
  const { context, tab } = await newTab(browser);
  await tab.goto(pathToFileURL(baselineFile).href);
  await tab.waitForFunction(() => window.firstPictureAt > 0, null, { timeout: 30000, polling: 5 });
  const load = await tab.evaluate(() => window.firstPictureAt);
  await new Promise((resolve) => setTimeout(resolve, 500));
  const rings = await cpuOver(root, kRingsSeconds);
  const pass = await cpuOver(root, kPassSeconds);
  const saver = await cpuOver(root, kSaverSeconds);
  const saverLater = await cpuOver(root, kSaverSeconds);
  await context.close();
  return { load, rings, pass, saver, saverLater };
}

// The saver's floor: a bare canvas putting the rectangles the page put in the saver, at the
// same moments, over stretches of the same length; what any page showing those pictures
// costs the browser, without the program.
async function measureSaverFloor(browser, root, trace) {
  const { context, tab } = await newTab(browser);
  await tab.goto(pathToFileURL(replayFile).href);
  await tab.evaluate((rows) => window.replay(rows), trace);
  const saver = await cpuOver(root, kSaverSeconds);
  const saverLater = await cpuOver(root, kSaverSeconds);
  const pictures = await tab.evaluate(() => window.shown.length);
  await context.close();
  return { saver, saverLater, pictures };
}

// The JS heap (after a collection) and the program's memory, once the demonstration has
// played once and again after it has looped for `seconds`.
async function measureHeap(browser, seconds) {
  const { context, tab, cdp } = await newTab(browser);
  await tab.goto(pathToFileURL(page).href);
  let presses = 0;
  const step = async (name) => { await press(cdp, name); ++presses; return settle(tab, presses); };
  await settle(tab, 0);
  await step("Space");
  const read = async () => {
    await cdp.send("HeapProfiler.collectGarbage");
    const { usedSize } = await cdp.send("Runtime.getHeapUsage");
    const memory = await tab.evaluate(() => (typeof HEAPU8 !== "undefined" ? HEAPU8.buffer.byteLength : 0));
    return { heap: usedSize, memory };
  };
  const loop = async () => {
    for (let i = 0; i < 3; ++i) await step("Down");
    await step("Enter");
    await step("Esc");
  };
  await loop();
  const first = await read();
  const start = Date.now();
  let loops = 1;
  let middle = null;
  let middleLoops = 0;
  while (Date.now() < start + seconds * 1000) {
    await loop();
    ++loops;
    if (middle === null && Date.now() >= start + seconds * 500) {
      middle = await read();
      middleLoops = loops;
    }
  }
  const last = await read();
  await context.close();
  return { first, middle: middle || first, middleLoops, last, loops };
}

// The baseline is loaded from a file, as the page is.
const baselineDir = mkdtempSync(join(tmpdir(), "page-bench-"));
const baselineFile = join(baselineDir, "baseline.html");
writeFileSync(baselineFile, kBaseline);
const replayFile = join(baselineDir, "replay.html");
writeFileSync(replayFile, kReplayPage);

const server = await chromium.launchServer({
  executablePath: chromiumPath,
  headless: true,
  args: kChromiumArgs,
});
const root = server.process().pid;
const browser = await chromium.connect(server.wsEndpoint());
try {
  const program = [];
  const baseline = [];
  const floor = [];
  for (let run = 0; run < runs; ++run) {
    program.push(await measureProgram(browser, root));
    baseline.push(await measureBaseline(browser, root));
    floor.push(await measureSaverFloor(browser, root, program[run].saverTrace));
    const p = program[run];
    const b = baseline[run];
    const f = floor[run];
    console.log(`run ${run + 1}: load ${p.load.toFixed(1)} ms (baseline ${b.load.toFixed(1)}), ` +
                `rings ${p.rings.toFixed(1)} % (${b.rings.toFixed(1)}), pass ${p.pass.toFixed(1)} % ` +
                `(${b.pass.toFixed(1)}), saver ${p.saver.toFixed(2)} % (${b.saver.toFixed(1)}), ` +
                `then ${p.saverLater.toFixed(2)} % (${b.saverLater.toFixed(1)}), ` +
                `title ${p.title.toFixed(3)} s, pass ${p.passSeconds.toFixed(3)} s; saver's floor ` +
                `${f.saver.toFixed(2)} %, then ${f.saverLater.toFixed(2)} % (${p.saverTrace.length} pictures ` +
                `replayed as ${f.pictures})`);
  }
  const row = (name, key, digits, unit) => {
    const p = program.map((r) => r[key]);
    const b = baseline.map((r) => r[key]);
    const ratio = program.map((r, i) => r[key] / baseline[i][key]);
    console.log(`${name}: ${median(p).toFixed(digits)}${unit} (${range(p, digits)}), baseline ` +
                `${median(b).toFixed(digits)}${unit} (${range(b, digits)}), ratio ${median(ratio).toFixed(2)}×`);
  };
  console.log(`medians of ${runs} runs (renderer + GPU process, % of a core):`);
  row("title's rings", "rings", 1, " %");
  row("demonstration's pass", "pass", 1, " %");
  row("screen saver, 1-6 s", "saver", 2, " %");
  row("screen saver, 6-11 s", "saverLater", 2, " %");
  row("load to the first picture", "load", 1, " ms");
  const floorRow = (name, key) => {
    const p = program.map((r) => r[key]);
    const f = floor.map((r) => r[key]);
    const ratio = program.map((r, i) => r[key] / floor[i][key]);
    console.log(`${name}: ${median(p).toFixed(2)} % against its floor, a bare canvas replaying its ` +
                `pictures, ${median(f).toFixed(2)} % (${range(f, 2)}), ratio ${median(ratio).toFixed(2)}×`);
  };
  floorRow("screen saver, 1-6 s", "saver");
  floorRow("screen saver, 6-11 s", "saverLater");
  console.log(`title ${median(program.map((r) => r.title)).toFixed(3)} s (${range(program.map((r) => r.title), 3)}), ` +
              `pass ${median(program.map((r) => r.passSeconds)).toFixed(3)} s (${range(program.map((r) => r.passSeconds), 3)})`);
  if (heapSeconds > 0) {
    const heap = await measureHeap(browser, heapSeconds);
    const mb = (n) => (n / 1048576).toFixed(2);
    console.log(`JS heap after 1 demonstration ${mb(heap.first.heap)} MB, after ${heap.middleLoops} ` +
                `${mb(heap.middle.heap)} MB, after ${heap.loops} in ${heapSeconds} s ${mb(heap.last.heap)} MB; ` +
                `the program's memory ${mb(heap.first.memory)}, ${mb(heap.middle.memory)}, ` +
                `${mb(heap.last.memory)} MB`);
  }
} finally {
  await browser.close();
  await server.close();
  rmSync(baselineDir, { recursive: true, force: true });
}
