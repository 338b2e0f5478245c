#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Ballistics maintainers
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the web page in the system's Chromium (bench/page.mjs): the renderer and GPU
# processes' processor share while the title's rings grow, during the demonstration's pass and
# in the screen saver, each against a bare 640x480 canvas putting one changed band per frame,
# interleaved; the time to the first picture; the JS heap after the demonstration has looped.
#
# With --starved it measures the page on a starved tablet instead (bench/page_starved.mjs):
# Chromium on one core beside a busy process, throttled ×1, ×4 and ×6, against a bare canvas
# replaying the page's pictures under the same conditions.
#
# Usage: [RUNS=5] [HEAP_SECONDS=300] bench/page.sh [TEST_PAGE]
#        [RUNS=3] [RATES="1 4 6"] [CORE=N] bench/page.sh --starved [TEST_PAGE]
#   TEST_PAGE defaults to build/web/ballistics-test.html, built first by scripts/web --test-page
#   when it is missing. Needs chromium, node and playwright-core (npm ci in tests/browser), and
#   taskset for --starved.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
script="$root/bench/page.mjs"
if [[ "${1:-}" == --starved ]]; then
  script="$root/bench/page_starved.mjs"
  command -v taskset >/dev/null || { echo "page.sh: taskset is missing (Debian: util-linux)" >&2; exit 1; }
  shift
fi
page="${1:-}"
if [[ -z "$page" ]]; then
  page="$root/build/web/ballistics-test.html"
  [[ -f "$page" ]] || "$root/scripts/web" --test-page >/dev/null
fi
[[ -f "$page" ]] || { echo "page.sh: no page at $page" >&2; exit 1; }
chromium="$(command -v chromium || command -v chromium-browser || true)"
[[ -n "$chromium" ]] || { echo "page.sh: Chromium is not installed (Debian: chromium)" >&2; exit 1; }
command -v node >/dev/null || { echo "page.sh: node is not installed (Debian: nodejs)" >&2; exit 1; }
modules="$root/tests/browser/node_modules"
[[ -f "$modules/playwright-core/package.json" ]] ||
  { echo "page.sh: playwright-core is missing: run 'npm ci' in tests/browser" >&2; exit 1; }
BENCH_PAGE="$(realpath "$page")" BENCH_CHROMIUM="$chromium" BENCH_MODULES="$modules" \
  exec node "$script"
