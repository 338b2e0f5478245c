// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page on a starved tablet, run by bench/page.sh --starved: the system's Chromium (headless,
// no GPU) on one core beside a busy process, its processor throttled by the devtools (×1, ×4,
// ×6). At each rate, run after run, the page plays the title and the demonstration's pass,
// and right after it a bare canvas replays the pictures the page showed on an idle machine at
// the moments it showed them, under the same conditions: the floor of what a page can show
// there. For each: the pictures of the pass and the longest gap between two of them, the
// length of the title (first picture to the wait for a key), and the refresh period the page
// measured.
//
// Environment: BENCH_PAGE (the test page), BENCH_CHROMIUM, BENCH_MODULES (where playwright-core
// is installed), RUNS (3 by default), RATES (the throttling rates, "1 4 6" by default), CORE (the
// core, the last one by default).
import { spawn } from "node:child_process";
import { chmodSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { cpus, loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { kChromiumArgs } from "../tests/browser/chromium.mjs";
import { chromium, kRecordPresents, kReplayPage, median, newTab, press, range, replayRows, settle }
  from "./page_common.mjs";

const page = process.env.BENCH_PAGE;
const chromiumPath = process.env.BENCH_CHROMIUM;
const runs = Number(process.env.RUNS || 3);
const rates = (process.env.RATES || "1 4 6").split(/\s+/).filter(Boolean).map(Number);
const core = Number(process.env.CORE ?? cpus().length - 1);
if (!page || !chromiumPath) throw new Error("run through bench/page.sh --starved");

// The pictures of a stretch [from, to]: how many, and the longest gap between two from the
// second on (the first is the pass's scene, whose drawing the replay does not do).
function pictures(times, from, to) {
  const inside = times.filter((t) => t >= from && t <= to);
  let gap = 0;
  for (let i = 2; i < inside.length; ++i) gap = Math.max(gap, inside[i] - inside[i - 1]);
  if (process.env.DEBUG_GAPS) {
    const gaps = [];
    for (let i = 1; i < inside.length; ++i) gaps.push([inside[i] - inside[i - 1], inside[i - 1] - from, i]);
    gaps.sort((a, b) => b[0] - a[0]);
    console.log(gaps.slice(0, 12).map((g) => `${g[0].toFixed(1)}@${g[1].toFixed(0)}#${g[2]}`).join(" "));
  }
  return { count: inside.length, gap };
}

async function playProgram(browser, rate) {
  const { context, tab, cdp } = await newTab(browser, rate);
  await tab.addInitScript(kRecordPresents);
  await tab.goto(pathToFileURL(page).href);
  const titleEnd = await settle(tab, 0, 50);
  await press(cdp, "Space");
  await settle(tab, 1, 50);
  for (let i = 0; i < 3; ++i) {
    await press(cdp, "Down");
    await settle(tab, 2 + i, 50);
  }
  const enterAt = await tab.evaluate(() => performance.now());
  await press(cdp, "Enter");
  const passEnd = await settle(tab, 5, 50);
  const state = await tab.evaluate(() => ({
    presents: window.presents, wrappedAt: window.presentsWrappedAt,
    first: BallisticsPage.firstPictureAt, period: BallisticsPage.framePeriod(),
  }));
  await context.close();
  if (!(state.wrappedAt < state.first)) throw new Error("the pictures were not recorded from the first");
  const times = state.presents.map((p) => p[0]);
  if (process.env.DEBUG_GAPS) {
    console.log("title:");
    pictures(times, state.first, titleEnd);
    console.log(`title pictures ${times.filter((t) => t <= titleEnd).length}, last at ${(times.filter((t) => t <= titleEnd).pop() - state.first).toFixed(0)} ms, end ${(titleEnd - state.first).toFixed(0)}`);
  }
  return {
    title: (titleEnd - state.first) / 1000,
    pass: pictures(times, enterAt, passEnd),
    period: state.period,
    // The moments relative to the first picture and to the Enter, for the replay.
    trace: { presents: state.presents, first: state.first, enterAt, passEnd, titleEnd },
  };
}

async function playReplay(browser, rate, trace, replayFile) {
  const { context, tab } = await newTab(browser, rate);
  await tab.goto(pathToFileURL(replayFile).href);
  const rows = replayRows(trace.presents, trace.first, Infinity);
  await tab.evaluate((rows) => window.replay(rows), rows);
  await tab.waitForFunction(() => window.replayed === true, null, { timeout: 180000, polling: 100 });
  const shown = await tab.evaluate(() => window.shown);
  await context.close();
  return { pass: pictures(shown, trace.enterAt - trace.first, trace.passEnd - trace.first) };
}

const dir = mkdtempSync(join(tmpdir(), "page-starved-"));
const replayFile = join(dir, "replay.html");
writeFileSync(replayFile, kReplayPage);
// Chromium and every process it starts on the one core.
const pinned = join(dir, "chromium");
writeFileSync(pinned, `#!/bin/sh\nexec taskset -c ${core} "${chromiumPath}" "$@"\n`);
chmodSync(pinned, 0o755);

const launch = () => chromium.launch({ executablePath: pinned, headless: true, args: kChromiumArgs });
let busy = null;
let browser = await launch();
try {
  // The pictures and their moments on the idle core, unthrottled: what the replay shows.
  const reference = await playProgram(browser, 1);
  console.log(`reference (one core, idle, ×1): pass ${reference.pass.count} pictures, longest gap ` +
              `${reference.pass.gap.toFixed(1)} ms, title ${reference.title.toFixed(3)} s`);
  busy = spawn("taskset", ["-c", String(core), process.execPath, "-e", "for (;;) {}"], { stdio: "ignore" });
  for (const rate of rates) {
    const program = [];
    const replay = [];
    for (let run = 0; run < runs; ++run) {
      await browser.close();
      browser = await launch();  // each run loads the page into a fresh browser, as a first visit
      program.push(await playProgram(browser, rate));
      replay.push(await playReplay(browser, rate, reference.trace, replayFile));
      const p = program[run];
      const r = replay[run];
      console.log(`×${rate} run ${run + 1}: pass ${p.pass.count} pictures (replay ${r.pass.count}, ` +
                  `${(100 * p.pass.count / r.pass.count).toFixed(1)} %), longest gap ${p.pass.gap.toFixed(1)} ms ` +
                  `(replay ${r.pass.gap.toFixed(1)}), title ${p.title.toFixed(3)} s, period ${p.period.toFixed(2)} ms`);
    }
    const share = program.map((p, i) => (100 * p.pass.count) / replay[i].pass.count);
    console.log(`×${rate}, medians of ${runs}: pass pictures ${median(share).toFixed(1)} % of the replay's ` +
                `(${range(share, 1)}; ${median(program.map((p) => p.pass.count))} against ` +
                `${median(replay.map((r) => r.pass.count))}), longest gap ${median(program.map((p) => p.pass.gap)).toFixed(1)} ms ` +
                `(${range(program.map((p) => p.pass.gap), 1)}; replay ${median(replay.map((r) => r.pass.gap)).toFixed(1)}), ` +
                `title ${median(program.map((p) => p.title)).toFixed(3)} s (${range(program.map((p) => p.title), 3)}), ` +
                `period ${range(program.map((p) => p.period), 2)} ms`);
  }
  console.log(`machine: ${cpus().length} processors, ${cpus()[0].model}; core ${core} shared with a busy ` +
              `process; load average ${loadavg().map((l) => l.toFixed(2)).join(" ")}`);
} finally {
  if (busy !== null) busy.kill();
  await browser.close();
  rmSync(dir, { recursive: true, force: true });
}
