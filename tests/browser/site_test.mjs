// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The downloads page (tools/site/site.py) in Chromium, opened from its folder (file://) and from
// a static web server on the loopback address: its links and pictures are files of the folder,
// nothing is asked of anywhere else and nothing goes wrong in the console; "Открыть в
// браузере" starts the program, which then links the guide; the checksums and sizes shown are
// the files'; axe-core finds nothing on the index and the guide; the guide's PDF is A4 with its
// fonts embedded; no text of the folder names a placeholder address, and the guide names a
// homepage exactly when it is rendered with one. Run by run_site_tests, which makes the folder.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { execFileSync } from "node:child_process";
import { createServer } from "node:http";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { createRequire } from "node:module";
import { join, relative, resolve, sep } from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";
import { kChromiumArgs } from "./chromium.mjs";

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the tests through run_site_tests`);
  return value;
};
const site = resolve(env("BALLISTICS_SITE"));
const chromiumPath = env("BALLISTICS_CHROMIUM");
const version = env("BALLISTICS_VERSION");
const python = env("BALLISTICS_PYTHON");
const sourceDir = resolve(import.meta.dirname ?? new URL(".", import.meta.url).pathname, "../..");
const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
const kPages = ["index.html", "teachers-guide-ru.html", "variants.html"];

let browser;
let server;
const served = [];  // the paths the server was asked for
before(async () => {
  browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: kChromiumArgs,
  });
  // A plain static server of the folder, as a school's would be.
  const types = { ".html": "text/html; charset=utf-8", ".png": "image/png", ".pdf": "application/pdf",
                  ".txt": "text/plain; charset=utf-8", ".gz": "application/gzip", ".zip": "application/zip" };
  server = createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://localhost").pathname).slice(1) || "index.html";
    served.push(name);
    const path = resolve(site, name);
    if (!path.startsWith(site + sep) || !existsSync(path) || !statSync(path).isFile()) {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("Not found");
      return;
    }
    const type = types[name.slice(name.lastIndexOf("."))] || "application/octet-stream";
    response.writeHead(200, { "Content-Type": type });
    response.end(request.method === "HEAD" ? undefined : readFileSync(path));
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
});
after(async () => {
  await browser?.close();
  server?.close();
});

const origins = () => [
  ["file://", pathToFileURL(site + sep).href],
  ["the web server", `http://127.0.0.1:${server.address().port}/`],
];

// A tab that notes every request it makes and every error it shows.
async function openTab(url, viewport = { width: 1100, height: 900 }) {
  const context = await browser.newContext({ viewport });
  const tab = await context.newPage();
  const requests = [];
  const errors = [];
  context.on("request", (r) => requests.push(r.url()));
  tab.on("pageerror", (e) => errors.push(e.message));
  // A missing icon shows here too: the browser asks for one of its own accord.
  tab.on("console", (m) => {
    if (m.type() === "error") errors.push(`${m.text()} (${m.location().url})`);
  });
  tab.on("requestfailed", (r) => errors.push(`${r.url()}: ${r.failure()?.errorText}`));
  await tab.goto(url);
  return { context, tab, requests, errors };
}

// The file of the folder a URL of the site names, or null when it names none.
function fileOf(url, base) {
  if (!url.startsWith(base)) return null;
  const path = resolve(site, decodeURIComponent(url.slice(base.length).split(/[?#]/)[0]) || "index.html");
  return path.startsWith(site + sep) && existsSync(path) && statSync(path).isFile() ? path : null;
}

test("every link and picture is a file of the folder, and nothing is asked of anywhere else", async () => {
  const everyFile = [];
  const walk = (dir) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) walk(path);
      else everyFile.push(relative(site, path));
    }
  };
  walk(site);
  const reached = new Set();
  for (const [where, base] of origins()) {
    for (const name of kPages) {
      const { context, tab, requests, errors } = await openTab(base + name);
      await tab.waitForLoadState("load");
      const found = await tab.evaluate(() => ({
        raw: [...document.querySelectorAll("[href], [src]")].map((e) => e.getAttribute("href") ?? e.getAttribute("src")),
        resolved: [...document.querySelectorAll("[href], [src]")].map((e) => e.href || e.src),
        broken: [...document.images].filter((i) => !i.complete || i.naturalWidth === 0).map((i) => i.src),
      }));
      for (const value of found.raw) {
        if (value.startsWith("#")) continue;
        assert.doesNotMatch(value, /^([a-z][a-z0-9+.-]*:|\/)/i, `${name}: ${value} is not a relative address`);
      }
      for (const url of found.resolved) {
        const file = fileOf(url, base);
        assert.ok(file, `${where}, ${name}: ${url} is no file of the folder`);
        reached.add(relative(site, file));
      }
      assert.deepEqual(found.broken, [], `${where}, ${name}: pictures that did not load`);
      // Every link within the page leads to a part of it.
      const missing = await tab.evaluate(() => [...document.querySelectorAll('a[href^="#"]')]
        .map((a) => a.getAttribute("href").slice(1)).filter((id) => !document.getElementById(decodeURIComponent(id))));
      assert.deepEqual(missing, [], `${where}, ${name}: links to no part of the page`);
      for (const url of requests) assert.ok(fileOf(url, base), `${where}, ${name} asked for ${url}`);
      assert.deepEqual(errors, [], `${where}, ${name}`);
      await context.close();
    }
  }
  // Every download, the guide in both forms, the licence and the checksums are offered.
  const offered = everyFile.filter((f) => !f.startsWith("pictures" + sep) && !kPages.includes(f));
  assert.deepEqual(offered.filter((f) => !reached.has(f)), [], "files of the folder that no page links");
  for (const name of ["ballistics.html", "teachers-guide-ru.pdf", "LICENSE.txt", "SHA256SUMS",
                      `ballistics-${version}.tar.gz`, "variants.html"]) {
    assert.ok(reached.has(name), `${name} is linked`);
  }
  // The guide leads back to the downloads page and has its contents, every section linked.
  const guide = readFileSync(join(site, "teachers-guide-ru.html"), "utf8");
  assert.match(guide, /<a href="index.html">← Страница загрузок<\/a>/);
  const sections = [...guide.matchAll(/<h2 id="([^"]+)">/g)].map((m) => m[1]).filter((id) => id !== "contents");
  const listed = [...guide.matchAll(/<li><a href="#([^"]+)">/g)].map((m) => m[1]);
  assert.ok(sections.length > 10, `${sections.length} sections`);
  assert.deepEqual(listed, sections, "the contents list every section in order");
});

test("every page of the site names the site's icon, the program's own as the icon tool draws it", async () => {
  const icon = readFileSync(env("BALLISTICS_ICON"));
  const ico = readFileSync(join(site, "favicon.ico"));
  // One picture: the PNG itself, whole, at the offset its entry gives.
  assert.deepEqual([...ico.subarray(0, 6)], [0, 0, 1, 0, 1, 0]);
  assert.equal(ico.readUInt32LE(6 + 8), icon.length);
  assert.equal(ico.readUInt32LE(6 + 12), 22);
  assert.ok(ico.subarray(22).equals(icon), "favicon.ico holds the icon tool's PNG");
  assert.deepEqual([ico[6], ico[7]], [icon.readUInt32BE(16) % 256, icon.readUInt32BE(20) % 256]);
  const base = `http://127.0.0.1:${server.address().port}/`;
  for (const name of kPages) {
    const asked = served.length;
    const { context, tab, errors } = await openTab(base + name);
    await tab.waitForLoadState("load");
    const named = await tab.evaluate(() => document.querySelector("link[rel=icon]")?.href);
    assert.equal(named, base + "favicon.ico", name);
    // The browser asks for the icon when it likes: once it has, and found it, nothing failed.
    const deadline = Date.now() + 30000;
    while (!served.slice(asked).includes("favicon.ico")) {
      assert.ok(Date.now() < deadline, `${name}: the browser never asked for the icon`);
      await new Promise((done) => setTimeout(done, 50));
    }
    await tab.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0))));
    assert.deepEqual(errors, [], name);
    await context.close();
  }
});

test("«Открыть в браузере» starts the program, which then links the guide beside it", async () => {
  for (const [where, base] of origins()) {
    const { context, tab, requests, errors } = await openTab(base + "index.html");
    await tab.getByRole("link", { name: "Открыть в браузере" }).click();
    await tab.waitForURL(base + "ballistics.html");
    await tab.waitForFunction(() => window.BallisticsPage && BallisticsPage.firstPictureAt > 0, null,
                              { timeout: 30000 });
    // Served, the page finds the guide beside it (asking its own server only); from a file it
    // asks nothing.
    await tab.waitForFunction(() => ["not served", "beside", "absent"].includes(BallisticsPage.guideOffer), null,
                              { timeout: 30000 });
    const offer = await tab.evaluate(() => ({
      guide: BallisticsPage.guideOffer,
      link: document.querySelector("#guide a").href,
      shown: !document.getElementById("guide").hidden,
    }));
    if (base.startsWith("http")) {
      assert.deepEqual(offer, { guide: "beside", link: base + "teachers-guide-ru.html", shown: true }, where);
    } else {
      assert.deepEqual(offer, { guide: "not served", link: base + "teachers-guide-ru.html", shown: false }, where);
    }
    for (const url of requests) assert.ok(url.startsWith(base) || url.startsWith("blob:"), `${where}: asked for ${url}`);
    assert.deepEqual(errors, [], where);
    await context.close();
  }
});

test("the checksum and the size shown for each download are the file's, as SHA256SUMS says", async () => {
  const { context, tab } = await openTab(pathToFileURL(join(site, "index.html")).href);
  const rows = await tab.evaluate(() => [...document.querySelectorAll("table.downloads tbody tr")].map((row) => ({
    name: row.querySelector("a").textContent,
    sum: row.querySelector("code.sum").textContent,
    bytes: Number(row.querySelector("td.size").dataset.bytes),
  })));
  await context.close();
  const sums = readFileSync(join(site, "SHA256SUMS"), "utf8").trim().split("\n").map((line) => {
    const [sum, name] = line.split(/ +/);
    return { name, sum };
  });
  const actual = rows.map((r) => ({ name: r.name, sum: r.sum, bytes: r.bytes }));
  const expected = rows.map((r) => {
    const bytes = readFileSync(join(site, r.name));
    return { name: r.name, sum: createHash("sha256").update(bytes).digest("hex"), bytes: bytes.length };
  });
  assert.deepEqual(actual, expected);
  // SHA256SUMS has them too, and the guide's and the worksheets' sums, all right.
  assert.deepEqual(sums.filter((s) => rows.some((r) => r.name === s.name)),
                   expected.map(({ name, sum }) => ({ name, sum })));
  for (const { name, sum } of sums) {
    assert.equal(sum, createHash("sha256").update(readFileSync(join(site, name))).digest("hex"), name);
  }
  assert.ok(sums.some((s) => s.name === "teachers-guide-ru.pdf"), "the guide's PDF is in SHA256SUMS");
  assert.ok(sums.some((s) => s.name === "variants.html"), "the checker of the variants is in SHA256SUMS");
  assert.ok(rows.some((r) => r.name === "ballistics.html"), "the page is among the downloads");
});

test("every size the downloads page names is its file's, as many kilobytes or megabytes as it holds", async () => {
  const index = readFileSync(join(site, "index.html"), "utf8");
  const { context, tab } = await openTab(pathToFileURL(join(site, "index.html")).href);
  // Each size stands in an element that says how many bytes it means, after its file's link.
  const { named, marked } = await tab.evaluate(() => ({
    named: [...document.body.innerText.matchAll(/(\d+(?:,\d+)?) (КБ|МБ)/g)].map((m) => m[0]),
    marked: [...document.querySelectorAll("[data-bytes]")].map((e) => ({
      name: [...e.closest("tr, li").querySelectorAll("a")]
        .filter((a) => a.compareDocumentPosition(e) & Node.DOCUMENT_POSITION_FOLLOWING).pop().getAttribute("href"),
      bytes: Number(e.dataset.bytes),
      shown: e.textContent,
    })),
  }));
  await context.close();
  const human = (bytes) => (bytes < 1024 * 1024 ? `${(bytes / 1024).toFixed(1)} КБ` : `${(bytes / 1048576).toFixed(1)} МБ`)
    .replace(".", ",");
  assert.ok(named.length >= 5, named.join(", "));
  assert.equal(marked.length, named.length, `${marked.length} sizes marked, ${named.length} named`);
  for (const { name, bytes, shown } of marked) {
    assert.equal(bytes, statSync(join(site, name)).size, name);
    assert.ok(shown.endsWith(human(bytes)), `${name}: ${shown} for ${bytes} bytes`);
  }
  // SHA256SUMS is checked as the page tells the teacher to, with only some files downloaded.
  if (existsSync("/usr/bin/sha256sum")) {
    assert.match(index, /<code>sha256sum -c --ignore-missing SHA256SUMS<\/code>/);
    const dir = mkdtempSync(join(tmpdir(), "ballistics-sums-"));
    try {
      for (const name of ["SHA256SUMS", "ballistics.html"]) {
        writeFileSync(join(dir, name), readFileSync(join(site, name)));
      }
      const out = execFileSync("sha256sum", ["-c", "--ignore-missing", "SHA256SUMS"], { cwd: dir, encoding: "utf8" });
      assert.match(out, /^ballistics\.html: (OK|ЦЕЛ)$/m);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  }
});

test("axe-core finds no violation on the index and the guide, on a desktop and on a phone", async () => {
  const viewports = [{ width: 1100, height: 900 }, { width: 360, height: 740 }];
  for (const viewport of viewports) {
    for (const name of kPages) {
      const { context, tab } = await openTab(pathToFileURL(join(site, name)).href, viewport);
      await tab.addScriptTag({ content: axeSource });
      const violations = await tab.evaluate(async () => (await axe.run(document)).violations.map(
          (v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(" ")).join(", ")})`));
      assert.deepEqual(violations, [], `${name} at ${viewport.width}x${viewport.height}`);
      // Read on a phone, the page is no wider than the screen.
      const width = await tab.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(width <= viewport.width, `${name} is ${width} px wide in ${viewport.width}`);
      await context.close();
    }
  }
});

test("the guide's PDF is A4 with every font embedded", { skip: !existsSync("/usr/bin/pdffonts") && "poppler-utils is not installed" }, () => {
  const pdf = join(site, "teachers-guide-ru.pdf");
  const info = execFileSync("pdfinfo", [pdf], { encoding: "utf8" });
  assert.match(info, /^Page size:\s+[\d.]+ x [\d.]+ pts \(A4\)$/m, info);
  const fonts = execFileSync("pdffonts", [pdf], { encoding: "utf8" }).trim().split("\n").slice(2);
  assert.ok(fonts.length > 0, "the PDF has text");
  // Columns: name, type, encoding, emb, sub, uni, object, generation.
  const unembedded = fonts.filter((line) => line.trim().split(/\s+/).at(-5) !== "yes");
  assert.deepEqual(unembedded, []);
});

// Put together here, so that this file does not hold them itself.
const kPlaceholders = [...["invalid", "example"].map((top) => "." + top),
                       ...["com", "net", "org"].map((top) => "example." + top)];

test("the folder's texts name no placeholder address, and the guide names a homepage only when given one", () => {
  const texts = readdirSync(site).filter((n) => /\.(html|txt)$|^SHA256SUMS$/.test(n));
  for (const name of texts.filter((n) => n !== "ballistics.html")) {
    const text = readFileSync(join(site, name), "utf8");
    for (const p of kPlaceholders) assert.ok(!text.includes(p), `${name} holds ${p}`);
    assert.doesNotMatch(text, /(href|src)="https?:/, `${name} links elsewhere`);
  }
  // Rendered with a homepage, the fault report names it in place of the README.
  const dir = mkdtempSync(join(tmpdir(), "ballistics-guide-"));
  try {
    const homepage = "https://localhost/ballistics/";
    execFileSync(python, [join(sourceDir, "tools/site/site.py"), "guide", "--source",
                          join(sourceDir, "docs/teachers-guide-ru.md"), "--out", dir, "--homepage", homepage]);
    const report = (html) => html.match(/<!-- fault-report -->\s*<p>([^]*?)<\/p>/)[1];
    const withHomepage = report(readFileSync(join(dir, "teachers-guide-ru.html"), "utf8"));
    const without = report(readFileSync(join(site, "teachers-guide-ru.html"), "utf8"));
    assert.match(withHomepage, new RegExp(`<a href="${homepage}">${homepage}</a>`));
    assert.doesNotMatch(withHomepage, /README/);
    assert.match(without, /Адреса разработчиков в этой копии программы нет/);
    assert.doesNotMatch(without, /README/);
    assert.doesNotMatch(without, /https?:/);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

// What runs where: the oldest browsers (the newest of each column of web/browser-floor.txt),
// the glibc the release check holds the Linux packages to, and a download for every system
// that is a file of the folder; every program of the folder is named for some system.
test("the page says what runs where, with the floors the build holds and a download for each", () => {
  const floorLines = readFileSync(join(sourceDir, "web/browser-floor.txt"), "utf8").split("\n");
  const header = floorLines.find((l) => l.startsWith("# feature")).slice(2).trim().split(/\s+/).slice(1);
  const oldest = {};
  for (const line of floorLines.filter((l) => l.trim() && !l.startsWith("#"))) {
    line.trim().split(/\s+/).slice(1).forEach((v, i) => {
      if (!oldest[header[i]] || Number(v) > Number(oldest[header[i]])) oldest[header[i]] = v;
    });
  }
  const glibc = readFileSync(join(sourceDir, "packaging/check-symbols"), "utf8").match(/\[GLIBC\]=([0-9.]+)/)[1];
  const index = readFileSync(join(site, "index.html"), "utf8");
  const table = index.match(/<table class="systems">([^]*?)<\/table>/);
  assert.ok(table, "index.html has no table of systems");
  const rows = [...table[1].matchAll(/<tr><td>([^<]*)<\/td><td>([^<]*)<\/td><td><a href="([^"]+)"/g)]
      .map(([, system, versions, file]) => ({ system, versions, file }));
  const row = (start) => rows.find((r) => r.system.startsWith(start)) || assert.fail(`no row for ${start}`);
  for (const r of rows) assert.ok(existsSync(join(site, r.file)), `${r.system}: ${r.file} is not in the folder`);
  assert.equal(row("Любая система с браузером").versions,
               Object.entries(oldest).map(([b, v]) => `${b} ${v}`).join(", ") + " и новее");
  assert.match(row("Другой Linux").versions, new RegExp(`glibc ${glibc.replace(".", "\\.")} `));
  for (const [start, versions] of [["Astra Linux", "1.7, 1.8"], ["РЕД ОС", "7.3, 8"], ["Альт", "10, 11"],
                                   ["Windows, 64", "7, 8, 8.1, 10, 11"], ["Windows, 32", "7, 8, 8.1, 10"]]) {
    assert.ok(row(start).versions.startsWith(versions), `${start}: ${row(start).versions}`);
  }
  const programs = readdirSync(site).filter((n) => /\.(deb|rpm|zip)$|^ballistics\.html$/.test(n));
  for (const name of programs) assert.ok(rows.some((r) => r.file === name), `no system takes ${name}`);
});
