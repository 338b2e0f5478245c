// SPDX-FileCopyrightText: 2026 Ballistics maintainers
// SPDX-License-Identifier: GPL-3.0-or-later
// The checker of the variants (variants.html) in Chromium, opened from its file as a pupil
// opens it from a USB stick: for every variant the right answer is accepted (for variant 1 both
// the exact one and the program's), each typical mistake the page lists is recognised by its
// name with its hint, and neither says the answer; input that is no number is refused with a
// message that says so; the page works with the keyboard alone, asks for nothing beyond its
// own file, and axe-core finds nothing in any of its states. The page's numbers themselves are
// checked against the physics by worksheets_test. Run by run_variants_tests.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";
import { kChromiumArgs } from "./chromium.mjs";

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the tests through run_variants_tests`);
  return value;
};
const pageUrl = pathToFileURL(env("BALLISTICS_VARIANTS")).href;
const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

let browser;
before(async () => {
  browser = await chromium.launch({ executablePath: env("BALLISTICS_CHROMIUM"), headless: true,
                                    args: kChromiumArgs });
});
after(async () => {
  await browser?.close();
});

// The page in a tab of its own, with every request it makes and every error it shows.
async function open() {
  const context = await browser.newContext({ viewport: { width: 900, height: 800 } });
  const tab = await context.newPage();
  const requests = [];
  const errors = [];
  context.on("request", (r) => requests.push(r.url()));
  tab.on("pageerror", (e) => errors.push(e.message));
  tab.on("console", (m) => {
    if (m.type() === "error") errors.push(m.text());
  });
  await tab.goto(pageUrl);
  const variants = await tab.evaluate(() => JSON.parse(document.getElementById("variants").textContent));
  return { context, tab, requests, errors, variants };
}

// The verdict on an answer typed into the form of a variant: its kind and its words.
async function verdict(tab, variant, answer) {
  await tab.getByLabel("Вариант", { exact: true }).selectOption(String(variant));
  await tab.getByLabel("Ваш ответ, L в метрах").fill(answer);
  const status = tab.getByRole("status");
  const before = Number((await tab.locator("#result").getAttribute("data-verdicts")) ?? 0);
  await tab.getByRole("button", { name: "Проверить" }).click();
  await tab.waitForFunction((n) => Number(document.getElementById("result").dataset.verdicts) > n, before,
                            { timeout: 10000 });
  return { kind: await status.getAttribute("class"), text: (await status.innerText()).replace(/\s+/g, " ") };
}

// The answer as a pupil writes it, to a metre.
const metres = (value) => String(Math.round(Math.abs(value)));

test("every variant's right answer is accepted and every listed mistake is named, never the answer", async () => {
  const { context, tab, requests, errors, variants } = await open();
  assert.ok(variants.length >= 30, `${variants.length} variants`);
  let mistakes = 0;
  for (const variant of variants) {
    const answers = variant.right.map((r) => metres(r.metres));
    assert.equal(answers.length, variant.number === 1 ? 2 : 1, `variant ${variant.number}`);
    for (const [i, answer] of answers.entries()) {
      const { kind, text } = await verdict(tab, variant.number, answer);
      assert.equal(kind, "right", `variant ${variant.number}, ${answer}: ${text}`);
      assert.match(text, /^Верно!/);
      // The program's answer is named as the program's.
      assert.equal(/программа «Баллистика»/.test(text), variant.right[i].programs, text);
    }
    assert.ok(variant.mistakes.length > 0, `variant ${variant.number} lists no mistake`);
    for (const mistake of variant.mistakes) {
      const { kind, text } = await verdict(tab, variant.number, metres(mistake.metres));
      assert.equal(kind, "wrong", `variant ${variant.number}, ${mistake.key}: ${text}`);
      assert.ok(text.includes(`${mistake.name}. Подсказка: ${mistake.hint}`),
                `variant ${variant.number}, ${mistake.key} ${metres(mistake.metres)}: ${text}`);
      for (const answer of answers) {
        assert.ok(!new RegExp(`(^|\\D)${answer}(\\D|$)`).test(text), `variant ${variant.number} says ${answer}: ${text}`);
      }
      ++mistakes;
    }
  }
  assert.ok(mistakes > variants.length * 5, `${mistakes} mistakes in all`);
  // Nothing but the file itself is asked for.
  assert.deepEqual(requests.filter((url) => url !== pageUrl), []);
  assert.deepEqual(errors, []);
  await context.close();
});

test("a pupil's ways of writing a number are read, and what is no number is refused with a message", async () => {
  const { context, tab, variants } = await open();
  const first = variants.find((v) => v.number === 1);
  const exact = first.right.find((r) => !r.programs).metres;
  const whole = metres(exact);
  // A thousands' space, a decimal comma or point, the unit after it: the same right answer.
  for (const written of [`${whole.slice(0, 1)} ${whole.slice(1)}`, `${whole},0`, exact.toFixed(1),
                         `${whole} м`, ` ${whole} `]) {
    const { kind, text } = await verdict(tab, 1, written);
    assert.equal(kind, "right", `«${written}»: ${text}`);
  }
  // Within a pupil's rounding, half a per cent either way, and just outside it.
  for (const [factor, kind] of [[1.004, "right"], [0.996, "right"], [1.006, "wrong"], [0.994, "wrong"]]) {
    const written = (exact * factor).toFixed(1).replace(".", ",");
    assert.equal((await verdict(tab, 1, written)).kind, kind, `${written} against ${exact}`);
  }
  // Far off, and a negative distance: wrong, with words of their own.
  assert.match((await verdict(tab, 1, "5")).text, /на типичные ошибки не похоже/);
  assert.match((await verdict(tab, 1, "-5")).text, /не бывает отрицательным/);
  const cases = [
    ["", /^Введите ответ: расстояние в метрах, цифрами\.$/],
    ["   ", /^Введите ответ: расстояние в метрах, цифрами\.$/],
    ["abc", /^Это не число\./],
    ["12,3,4", /^Это не число\./],
    ["1e3", /^Это не число\./],
    ["12..5", /^Это не число\./],
    ["--5", /^Это не число\./],
    ["1258 км", /^Это не число\./],
  ];
  for (const [typed, message] of cases) {
    const { kind, text } = await verdict(tab, 1, typed);
    assert.equal(kind, "refused", `«${typed}»: ${text}`);
    assert.match(text, message, `«${typed}»`);
    assert.equal(await tab.getByLabel("Ваш ответ, L в метрах").getAttribute("aria-invalid"), "true");
    // The input keeps the focus, so that the pupil types again at once.
    assert.equal(await tab.evaluate(() => document.activeElement.id), "answer", `«${typed}»`);
  }
  await context.close();
});

test("the page works with the keyboard alone and names each variant's problem", async () => {
  const { context, tab, variants } = await open();
  const second = variants[1];
  // The verdict's live region is in the accessibility tree before the first verdict, so that a
  // screen reader announces what comes into it.
  assert.equal(await tab.getByRole("status").count(), 1);
  await tab.keyboard.press("Tab");
  assert.equal(await tab.evaluate(() => document.activeElement.id), "variant");
  await tab.keyboard.press("ArrowDown");
  assert.equal(await tab.inputValue("#variant"), String(second.number));
  // The card's problem stands beside the choice, in a live region.
  await tab.waitForFunction((text) => document.getElementById("task").textContent === text, second.text,
                            { timeout: 10000 });
  await tab.keyboard.press("Tab");
  assert.equal(await tab.evaluate(() => document.activeElement.id), "answer");
  await tab.keyboard.type(metres(second.right[0].metres));
  await tab.keyboard.press("Enter");
  await tab.waitForFunction(() => document.getElementById("result").dataset.verdicts === "1", null,
                            { timeout: 10000 });
  assert.equal(await tab.getByRole("status").getAttribute("class"), "right");
  await context.close();
});

test("axe-core finds no violation, before an answer and after each kind of verdict", async () => {
  const { context, tab, variants } = await open();
  await tab.addScriptTag({ content: axeSource });
  const check = async (state) => {
    const violations = await tab.evaluate(async () => (await axe.run(document)).violations.map(
        (v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(" ")).join(", ")})`));
    assert.deepEqual(violations, [], state);
  };
  await check("before an answer");
  const first = variants[0];
  await verdict(tab, 1, metres(first.right[0].metres));
  await check("right");
  await verdict(tab, 1, metres(first.mistakes[0].metres));
  await check("wrong");
  await verdict(tab, 1, "abc");
  await check("refused");
  // On a phone, too: no wider than the screen.
  await tab.setViewportSize({ width: 360, height: 740 });
  await check("on a phone");
  assert.ok(await tab.evaluate(() => document.documentElement.scrollWidth <= 360));
  await context.close();
});
